// File types: the extension of a name and the colour of its kind, shared by
// every view that tells files apart by type.
//
//   fileExtension(name)       the plain name's extension, lower-cased: the text
//                             after the last "." when that dot is neither the
//                             first nor the last character, else pageTexts.noExtension;
//                             an extension of digits alone (a version, "so.13",
//                             or a rotated log, "log.1") gives way to the one
//                             before it, where there is one
//   fileKindOf(extension)     the kind the extension belongs to (fileKinds[i])
//   fileKinds[]               { id, label, colour }: the kinds in legend
//                             order, each with its one colour (the same in
//                             both schemes, so a type reads alike in every
//                             view); the last one, "other", takes every
//                             extension not listed
//   folderColours, smallItemsColours   { light, dark } of the other shapes

import { pageTexts } from './page_texts.js';

const digitsOnly = /^[0-9]+$/;

export function fileExtension(name) {
  const text = String(name);
  let end = text.length;
  let dot = text.lastIndexOf('.');
  if (dot <= 0 || dot === end - 1) return pageTexts.noExtension;
  let extension = text.substring(dot + 1);
  // Past versions and counters to the type they belong to; a name of
  // numbers alone keeps its last one.
  while (digitsOnly.test(extension)) {
    const before = dot > 0 ? text.lastIndexOf('.', dot - 1) : -1;
    if (before <= 0 || before === dot - 1) break;
    end = dot;
    dot = before;
    const earlier = text.substring(dot + 1, end);
    if (!digitsOnly.test(earlier)) return earlier.toLowerCase();
    extension = earlier;
  }
  return text.substring(text.lastIndexOf('.') + 1).toLowerCase();
}

export const fileKinds = [
  { id: 'image', label: pageTexts.fileKinds.image, colour: '#e8a33d',
    extensions: 'jpg jpeg png gif bmp tif tiff webp svg ico heic heif raw cr2 nef dng psd xcf avif' },
  { id: 'video', label: pageTexts.fileKinds.video, colour: '#d9634c',
    extensions: 'mp4 mkv avi mov wmv flv webm m4v mpg mpeg vob 3gp mts m2ts' },
  { id: 'audio', label: pageTexts.fileKinds.audio, colour: '#c767a8',
    extensions: 'mp3 wav flac aac ogg oga m4a wma opus mid midi aiff ape' },
  { id: 'archive', label: pageTexts.fileKinds.archive, colour: '#8c6fd1',
    extensions: 'zip rar 7z tar gz tgz bz2 xz zst lz lzma cab iso img dmg deb rpm apk jar whl' },
  { id: 'document', label: pageTexts.fileKinds.document, colour: '#4f8fd6',
    extensions: 'pdf doc docx xls xlsx ppt pptx odt ods odp rtf txt md tex epub csv tsv mobi djvu' },
  { id: 'code', label: pageTexts.fileKinds.code, colour: '#3fae8c',
    extensions: 'c h cc cpp cxx hpp hh js mjs ts py rb go rs java kt cs php sh bash pl pm lua swift ' +
      'html htm css scss json xml yml yaml toml ini cfg conf cmake mk in m4 el vim sql' },
  { id: 'program', label: pageTexts.fileKinds.program, colour: '#6d8f3a',
    extensions: 'exe dll so a o lib bin msi app dylib class pyc pyo wasm ko sys elf out' },
  { id: 'data', label: pageTexts.fileKinds.data, colour: '#b08a5a',
    extensions: 'db sqlite sqlite3 mdb dat log bak tmp cache idx pack gmo mo po ttf ttc otf woff woff2 pfb' },
  { id: 'other', label: pageTexts.fileKinds.other, colour: '#9aa3ab', extensions: '' },
];

export const folderColours = { light: '#f4efe0', dark: '#2b3033' };
export const smallItemsColours = { light: '#d5d9dc', dark: '#3c4347' };

const fileKindByExtension = (function () {
  const map = new Map();
  for (const kind of fileKinds) {
    for (const extension of kind.extensions.split(' ')) if (extension) map.set(extension, kind);
  }
  return map;
})();

export function fileKindOf(extension) {
  return fileKindByExtension.get(extension) || fileKinds[fileKinds.length - 1];
}
