// The page script's texts in English; page_texts_zh.js holds the same keys
// in Chinese. Texts that hold numbers or names are functions; sizes and
// times come to them already formatted, as text. See page_texts.js for the
// groups.

export const englishTexts = (function () {
  const numberForm = new Intl.NumberFormat('en');
  // A count with its thousands separators: 1,000,003.
  function number(count) {
    return typeof count === 'number' || typeof count === 'bigint' ? numberForm.format(count) : String(count);
  }

  function counted(count, singular, plural) {
    return number(count) + ' ' + (Number(count) === 1 ? singular : plural);
  }

  function shareOf(percent, whole) {
    return percent + ' of ' + whole;
  }

  return {
    // The template's own texts, by the keys its elements name in data-text
    // (the text) and data-text-title, data-text-aria-label (attributes).
    markup: {
      folders: 'Folders',
      darkMode: 'Dark mode',
      searchLabel: 'Search:',
      searchBox: 'Search Box',
      compare: 'Compare…',
      compareTooltip: 'Compare this snapshot with another Lumenfold page',
      closeComparison: 'Close comparison',
      compareFolder: 'Folder…',
      compareFolderTooltip: 'Compare this snapshot with a folder of earlier Lumenfold pages',
      grewMost: 'Grew most',
      stop: 'Stop',
      loading: 'Loading...',
      loadingInfo: '(If nothing happens, make sure that JavaScript is enabled and allowed to run, or try another browser.)',
      largestFilesTooltip: 'The largest files of the current folder and its subfolders',
      fileTypesTooltip: 'The space each file type takes in the current folder and its subfolders',
      treemap: 'Treemap',
      treemapTooltip: 'Show the current folder as a treemap',
      exportView: 'Export this view',
      close: 'Close',
      show: 'Show:',
      files: 'Files',
      fullPath: 'Full path',
      plain: 'Plain',
      columns: 'Columns:',
      path: 'Path',
      type: 'Type',
      size: 'Size',
      date: 'Date',
      save: 'Save',
      exportTip: 'Tip: search * to export all files and folders',
      // The header's totals line: the counts, then (after the total size)
      // when the page was made, before the link to the program.
      totals: function (files, folders) {
        return counted(files, 'file', 'files') + ' in ' + counted(folders, 'folder', 'folders');
      },
      generated: function (time) { return 'Generated ' + time + ' by'; },
    },

    // The header's language switch names the other language in that
    // language's own words, so a reader who cannot read this one finds it.
    language: {
      name: 'English',
      showIn: 'Show this page in English',
    },

    sizeUnits: ['bytes', 'KB', 'MB', 'GB', 'TB'],
    // The unit of a size of exactly one byte.
    oneByteUnit: 'byte',

    // Beyond the dates a browser can hold (some 270,000 years from 1970) a
    // time shows as this; its tooltip says the seconds.
    farTimes: {
      beyondDates: '—',
      seconds: function (seconds) { return seconds + ' seconds from the start of 1970 (UTC)'; },
      // A time that could not be read ("-" in the records).
      notATime: 'Invalid Date',
    },

    labels: {
      folderTree: 'Folders',
      fileList: 'Files',
      splitter: 'Splitter',
      treemapItems: function (folder) { return 'Treemap of ' + folder; },
    },

    headings: {
      name: 'Name',
      folder: 'Folder',
      size: 'Size',
      modified: 'Modified',
      change: 'Change',
      history: 'History',
      type: 'Type',
      files: 'Files',
      share: 'Share',
      largestFile: 'Largest file',
    },

    // The sign shown while the page loads, and what it says instead when
    // the start-up fails.
    loading: {
      progress: function (read, total) { return number(read) + ' of ' + number(total) + ' folders read'; },
      foldersRead: function (read) { return counted(read, 'folder', 'folders') + ' read'; },
      about: 'The page reads every folder of the snapshot before it shows the first one. A snapshot of a ' +
          'million files takes a second or two, one of ten million files up to a minute; the count above ' +
          'tells how far it has got.',
      tooLarge: 'this snapshot is too large for this browser; make pages per subtree with -split',
      startFailed: function (reason) {
        return 'This page could not start in this browser' + (reason ? ': ' + reason : '.');
      },
    },

    listing: {
      // The parent folder's entry above a listing, and the Folder column of
      // an item in the root folder.
      parentFolder: '[..]',
      rootLocation: '[.]',
      // The Files column: a folder's files, with thousands separators.
      fileCount: function (count) { return number(count); },
      counts: function (folders, folderSize, files, fileSize) {
        return counted(folders, 'folder', 'folders') + ' (' + folderSize + '), ' +
            counted(files, 'file', 'files') + ' (' + fileSize + ')';
      },
      // A size bar's tooltip: the item's share (percent text) of a whole.
      shareOfFolder: function (percent) { return shareOf(percent, 'this folder'); },
      shareOfSearched: function (percent) { return shareOf(percent, 'the searched folders'); },
    },

    // A snapshot written as a set of pages: a top page, and a page for each
    // large folder below the root.
    split: {
      // The top page's header note: the folders whose names its search leaves out.
      searchNote: function (count) { return 'Search leaves out ' + counted(count, 'folder', 'folders') + ' on pages of their own'; },
      searchNoteTooltip: function (paths) {
        return 'The names in these folders are on pages of their own, which this page\'s search does not cover:\n' + paths.join('\n');
      },
      // Such a folder's listing: one row that opens its page, and the counts of the page.
      openPage: 'Open the page of this folder',
      onItsPage: function (folders, files, size) {
        return 'On its own page: ' + counted(folders, 'folder', 'folders') + ', ' + counted(files, 'file', 'files') + ' (' + size + ')';
      },
      folderTooltip: 'Its contents are on a page of their own; opening it opens that page',
      // A subtree page's link to the top page.
      topPage: 'Part of a larger snapshot: open its top page',
    },

    search: {
      running: 'Searching...',
      results: 'Search Results',
      noMatches: 'No items match',
      // What is wrong with a filter word as typed.
      badSize: function (word) {
        return '"' + word + '": a size is a number with an optional unit B, KB, MB, GB or TB (for example size>100MB).';
      },
      badDate: function (word) {
        return '"' + word + '": a date is written YYYY, YYYY-MM or YYYY-MM-DD (for example modified>2024-01-01).';
      },
      noExtensions: function (word) { return '"' + word + '": name one or more extensions (for example ext:jpg,png).'; },
      badType: function (word) { return '"' + word + '": the type is file or folder.'; },
    },

    spaceViews: {
      largestFiles: 'Largest files',
      fileTypes: 'File types',
      filesOfType: function (extension) { return 'File types: ' + extension; },
      typeCounts: function (types, files, size) {
        return counted(types, 'type', 'types') + ', ' + counted(files, 'file', 'files') + ' (' + size + ')';
      },
    },

    // The legend's name of each kind of file, by the kind's id.
    fileKinds: {
      image: 'Images',
      video: 'Video',
      audio: 'Audio',
      archive: 'Archives',
      document: 'Documents',
      code: 'Code',
      program: 'Programs, libraries',
      data: 'Data',
      other: 'Other',
    },
    // The type of a file whose name has no extension.
    noExtension: '(none)',

    treemap: {
      smallItems: function (count) { return counted(count, 'small item', 'small items'); },
      // A shape's tooltip: its name (or what it holds), size and share of the folder.
      shapeTooltip: function (what, size, percent) { return what + '\n' + size + ' (' + shareOf(percent, 'this folder') + ')'; },
      empty: 'Nothing here takes any space',
      foldersLegend: 'Folders',
      smallItemsLegend: 'Small items',
      savePicture: 'Save picture: ',
      // An entry of the treemap's list (its text equivalent) for a folder: its tooltip on one line.
      folderItem: function (description) { return 'Folder ' + description; },
      // The line under the picture: what is pointed at or selected (a path, or
      // what a shape holds), its size and share, and its time ('' for none).
      details: function (what, size, percent, modified) {
        return what + ' — ' + size + ' (' + shareOf(percent, 'this folder') + ')' + (modified ? ', modified ' + modified : '');
      },
    },

    exportBox: {
      // Beside the save link while the box draws control characters as pictures.
      exactNote: 'Control characters show here as symbols such as ␍; the saved file holds the names exactly.',
      // After the box when it holds only the first lines of the export.
      partShown: function (shown, total) {
        return ' (the box shows the first ' + number(shown) + ' of ' + number(total) + ' lines; Save saves them all)';
      },
    },

    compare: {
      reading: function (fileName) { return 'Reading ' + fileName + '…'; },
      readingRecords: 'Reading its records…',
      preparingOwn: 'Preparing this page\'s records…',
      comparing: 'Comparing…',
      progress: function (step, percent) { return step + ' ' + percent + '%'; },
      notCompared: function (reason) { return 'Not compared. ' + reason; },
      // An error of this page's own script, not of the chosen file.
      failed: 'The comparison stopped on a fault of this page, not of the chosen file.',
      ownDamaged: function (record, fault) {
        return 'This page\'s own snapshot is damaged: its folder record ' + record + ' is not valid (' + fault +
            '). Make the page again to compare it.';
      },
      unknownTime: 'unknown time',
      otherPage: function (title, fileName, generated) {
        return '“' + title + '” (' + fileName + ', generated ' + generated + ')';
      },
      thisPage: function (generated) { return 'this page (generated ' + generated + ')'; },
      summary: function (added, removed, changed, sizeChange, before, after) {
        return number(added) + ' added, ' + number(removed) + ' removed, ' + number(changed) + ' changed (' + sizeChange + ') — before: ' +
            before + '; after: ' + after;
      },
      // The Change column's text of each kind of change.
      changes: { added: 'added', removed: 'removed', changed: 'changed' },
      // A tree entry's tooltip line: folder is 'added' or 'removed' for a folder
      // only one snapshot has, else ''; the counts are of the changes inside it.
      treeMark: function (folder, added, removed, changed) {
        const inside = [];
        if (added) inside.push(number(added) + ' added');
        if (removed) inside.push(number(removed) + ' removed');
        if (changed) inside.push(number(changed) + ' changed');
        const own = folder === 'added' ? 'New folder' : folder === 'removed' ? 'Removed folder' : '';
        if (inside.length === 0) return own;
        return own + (own ? '; inside: ' : 'Changes inside: ') + inside.join(', ');
      },
      changedFile: function (beforeSize, beforeTime, afterSize, afterTime, change) {
        return 'Before: ' + beforeSize + ', ' + beforeTime + '\nAfter: ' + afterSize + ', ' + afterTime +
            '\nChange: ' + change;
      },
      changesOnly: 'Changes only',
      // A size change with its share of the size before ('' where there was nothing before).
      sizeChange: function (change, percent) { return percent ? change + ' (' + percent + ')' : change; },
      // The size of a folder or file one snapshot lacks.
      absent: 'none',
      kindCell: function (kind, change) { return kind + ', ' + change; },
      changedCell: function (beforeSize, afterSize, change, beforeTime, afterTime) {
        return 'changed: ' + beforeSize + ' → ' + afterSize + ', ' + change +
            (beforeTime !== afterTime ? '; ' + beforeTime + ' → ' + afterTime : '');
      },
      folderSizes: function (before, after, change) {
        return 'Before: ' + before + '\nAfter: ' + after + '\nChange: ' + change;
      },
      treeSize: function (before, after, change) { return 'Size: ' + before + ' → ' + after + ', ' + change; },
      movedRoot: function (before, after) {
        return 'The root moved: before ' + before + ', after ' + after + '; folders are matched by their place below it.';
      },
      otherRoot: function (before, after, common, items) {
        return 'These are snapshots of different folders (before ' + before + ', after ' + after + '): only ' +
            number(common) + ' of ' + number(items) + ' items stand in both.';
      },
      heldQuestion: function (added, removed) {
        return 'The two snapshots are of different folders, so nearly everything counts as changed: ' +
            number(added) + ' added and ' + number(removed) + ' removed. List them all?';
      },
      listAnyway: 'List the changes',
      readingMany: function (at, count, fileName) { return 'Reading ' + number(at) + ' of ' + number(count) + ': ' + fileName + '…'; },
      noPages: 'None of the chosen files is a page (.html).',
      noneRead: function (names) { return 'None of the chosen pages holds a snapshot: ' + names + '.'; },
      leftOut: function (names) { return 'Left out, as they hold no snapshot: ' + names + '.'; },
      historySummary: function (count, since) { return '· History of ' + number(count) + ' snapshots since ' + since + '.'; },
      historyPoint: function (time, size) { return time + ': ' + size; },
      historyCaption: function (folder, count) { return folder + ' over ' + number(count) + ' snapshots'; },
      grewMostCaption: function (since) { return 'Grew most since ' + since; },
      readingCarried: 'Reading the earlier snapshot this page carries…',
      // The earlier snapshot a page written with -compare carries is damaged (folder: from 1; 0 for the whole).
      baseDamaged: function (folder) {
        return 'The earlier snapshot this page carries is damaged' + (folder > 0 ? ' (its folder ' + folder + ')' : '') +
            '. Compare the pages themselves instead.';
      },
    },

    // Why a chosen file is not compared.
    snapshotFile: {
      unreadable: 'The file could not be read.',
      noSnapshot: 'This file holds no Lumenfold snapshot: its folder records were not found.',
      cutShort: 'This snapshot ends inside its folder records: the page was not written completely.',
      noRecords: 'This snapshot holds no folder records.',
      badRecord: function (line, fault) {
        return 'The folder record on line ' + line + ' is not valid (' + fault + ').';
      },
      implausibleStamp: function (line) {
        return 'The time of writing on line ' + line + ' is not a time this snapshot can have been written.';
      },
      tooLarge: function (size, limit) {
        return 'This file is too large to compare: ' + size + ', where this page reads files of up to ' + limit + '.';
      },
    },

    // What is wrong with a folder record line (in snapshotFile.badRecord).
    recordFaults: {
      unknownEscape: 'an unknown escape',
      forbiddenEscape: 'an escape for a character that must not appear',
      strayAmpersand: 'an "&" that starts no character reference',
      escapedCharacter: 'a character that the format escapes',
      badStart: 'it does not start with D.p([',
      unendedString: 'a string without its end',
      elementAfterList: 'an element after the subfolder list',
      sizeOutOfRange: 'a folder size out of range',
      unknownElement: 'an element that is neither a string nor a size',
      missingSeparator: 'a missing element or separator',
      badEnd: 'it does not end with ]) and a line feed',
      badFolderEntry: 'a folder entry without path, 0 and time',
      badFileEntry: 'a file entry without name, size and time',
      badSubfolderList: 'a subfolder list that is not IDs joined by *',
      implausibleSize: 'a file size larger than any file system holds',
      implausibleTime: 'a time outside what a file system holds',
      notSubfolder: 'its subfolder list names a folder that cannot be its subfolder',
      outsideRoot: 'a folder that lies outside the snapshot\'s root folder',
      outsideParent: 'a path that is not the path of the folder listing it and one more name',
      repeatedFolder: 'a folder path that an earlier record already holds',
      unlisted: 'a folder that no folder lists as its subfolder',
      notRecord: 'not a list of entries, a size and a subfolder list',
    },

    // The header's notes of what the snapshot lacks, and their tooltips.
    scanNotes: {
      unreadable: function (count) { return counted(count, 'item', 'items') + ' could not be read'; },
      excluded: function (count) { return counted(count, 'item', 'items') + ' excluded'; },
      unlistedFolders: 'Folders that could not be listed:',
      unreadableDetails: function (count) {
        return counted(count, 'item', 'items') + ' whose size and time could not be read';
      },
      leftOut: function (patterns) { return 'Left out: ' + patterns.join('; '); },
      otherFileSystem: 'Kept empty, on another file system:',
    },

    // Which size the page shows, shared files, sizes on disk and folders reached twice.
    sizes: {
      modeLabel: 'Sizes:',
      modes: { apparent: 'apparent size', disk: 'size on disk' },
      modeTooltip: 'Apparent size: the length of each file. Size on disk: the space its blocks take. ' +
          'A file with several names counts once in each folder. 1 KB here is 1,024 bytes, 1 MB 1,024 KB.',
      // The Size heading's tooltip, by mode.
      heading: {
        apparent: 'Apparent size (the length of each file); 1 KB here is 1,024 bytes',
        disk: 'Size on disk (the space the files\' blocks take); 1 KB here is 1,024 bytes',
      },
      exactBytes: function (count) {
        return counted(count, 'byte', 'bytes');
      },
      totals: function (apparent, disk) { return apparent + ', ' + disk + ' on disk'; },
      totalsTooltip: function (apparent, disk) { return apparent + '; ' + disk + ' on disk'; },
      sharedNote: function (saved) { return 'Shared files save ' + saved; },
      sharedNoteTooltip: function (files, names, saved, savedOnDisk) {
        return counted(files, 'file has', 'files have') + ' more than one name here (' + names +
            ' names in all). Each counts its bytes once in every folder that holds its names, ' +
            saved + ' (' + savedOnDisk + ' on disk) less than counted by name.';
      },
      sharedMark: function (names, linkCount) {
        return 'This file has ' + names + ' names in this snapshot' +
            (linkCount > names ? ' (' + linkCount + ' on its file system)' : '') + '; its bytes count once.';
      },
      sparseMark: function (length, onDisk) {
        return 'Sparse or compressed: ' + length + ' long, ' + onDisk + ' on disk.';
      },
      // Markup: folderLink is the link to the folder, as markup.
      sameFolderAs: function (folderLink) { return 'same folder as ' + folderLink; },
      sameFolderTooltip: function (path) { return 'Not entered again: the same folder as ' + path; },
      sameFolderNote: function (count) { return counted(count, 'folder', 'folders') + ' reached twice'; },
      sameFolderNoteTooltip: 'Kept empty, the same folder as one listed elsewhere:',
      exportOnDisk: 'On disk',
    },

    // The help panel ("?" beside the search box, or F1). Each list holds
    // [what is typed or pressed, what it does] pairs.
    help: {
      button: 'Help: search and keys (F1)',
      title: 'Help',
      close: 'Close',
      searchHeading: 'Search Tips',
      searchTips: [
        'Use * and ? as wildcards. * matches zero or more characters, ? matches exactly one character.',
        'Prefix your search with > to search only the current folder or >> to search the current folder and sub folders.',
        'Find in page (Ctrl+F) sees only the rows drawn on screen; this search covers the whole snapshot.',
      ],
      examplesHeading: 'Examples',
      examples: [
        ['report', 'names that contain "report", in any case and with or without accents'],
        ['*.jpg', 'names that contain ".jpg"'],
        ['img_20??', 'img_20 and two more characters, as in IMG_2024.png'],
        ['>notes', 'names with "notes" in the current folder only'],
        ['>>*.log', 'names with ".log" in the current folder and its subfolders'],
        ['size>100MB type:file', 'files larger than 100 MB'],
        ['ext:jpg,png modified>2024-01-01', 'JPG and PNG files changed on or after 1 January 2024'],
        ['"readme.txt"', 'names that are readme.txt as a whole'],
        ['"size>1"', 'the name size>1 itself, not a filter'],
      ],
      filtersHeading: 'Filters',
      filtersNote: 'Alone or with a name, with or without spaces around the sign (size > 1GB); several filters must all ' +
          'hold. Size and date filters find files only, unless type:folder asks for folders. Put a word in double ' +
          'quotes to search for it as a name.',
      filters: [
        ['size>100MB, size<1k', 'larger or smaller than a size; units B, KB, MB, GB, TB (1 KB is 1,024 bytes, 1 MB 1,024 KB)'],
        ['modified>2024-01-01', 'changed on or after that day (YYYY, YYYY-MM or YYYY-MM-DD)'],
        ['modified<2020', 'changed before 2020'],
        ['ext:jpg,png', 'files with one of these extensions'],
        ['type:file, type:folder', 'files only, or folders only'],
      ],
      keysHeading: 'Keys',
      keyHeadings: [
        'Anywhere',
        'Listing, search results, largest files, file types',
        'Folder tree',
        'Search box',
        'Treemap',
        'Comparison',
      ],
      // The keys under each heading, in the same order.
      keys: [
        [
          ['Tab, Shift+Tab', 'the next or previous part: header, folder tree, list, export'],
          ['/', 'go to the search box'],
          ['F1', 'open this help; Esc closes it'],
          ['Esc', 'close the export box, the help or the folder panel'],
          ['Alt+← Alt+→', 'the browser\'s Back and Forward: the folder, search or view shown before or after'],
        ],
        [
          ['↑ ↓', 'the previous or next row'],
          ['Page Up, Page Down', 'a screen up or down'],
          ['Home, End', 'the first or last row'],
          ['Enter', 'open the row: a folder, a file link, a file type\'s files, or the folder of a result'],
          ['Backspace', 'the parent folder'],
        ],
        [
          ['↑ ↓', 'the previous or next folder, which is then listed'],
          ['←', 'collapse the folder, or go to its parent'],
          ['→', 'expand the folder, or go to its first subfolder'],
          ['+ -', 'expand or collapse'],
          ['Home, End', 'the first or last folder shown'],
          ['Enter, Space', 'list the folder'],
          ['Backspace', 'the parent folder'],
          ['← → on the splitter', 'narrow or widen the tree'],
        ],
        [
          ['Enter', 'search now, also for one or two characters'],
          ['↓', 'go to the first result'],
          ['Esc', 'clear the search and list the current folder again'],
        ],
        [
          ['↑ ↓ ← →', 'the previous or next shape, largest first, read out and shown below the picture with its size and share'],
          ['Home, End', 'the first or last shape'],
          ['Enter', 'zoom into the folder, or select the file (its row in the listing)'],
          ['Backspace', 'zoom out to the parent folder'],
          ['Click, double click', 'zoom into a folder or select a file; open the file\'s link'],
        ],
        [
          ['↑ ↓, Enter, Backspace', 'as in the listing, over the compared rows'],
          ['Tab', 'Changes only, and Close comparison, in the bar below the header'],
        ],
      ],
    },

    localLinksRefused: 'Internet Explorer does not allow linking to local files...',
  };
})();
