// Every text the page's script shows a person: headings, counts,
// status lines, messages, tooltips and accessible names. The markup keeps
// its own texts; a translation of the script's replaces this one file.
// Texts that hold numbers or names are functions; sizes and times come to
// them already formatted, as text.
//
//   pageTexts.sizeUnits        the units sizes are shown in, each 1024 times
//                              the one before (the tables' sort reads them back)
//   pageTexts.farTimes         times the locale's date text cannot show
//   pageTexts.labels           accessible names of the page's parts
//   pageTexts.headings         column headings of the tables
//   pageTexts.listing, .search, .spaceViews, .fileKinds, .noExtension,
//     .treemap, .exportBox, .compare, .snapshotFile, .recordFaults, .scanNotes,
//     .sizes                   the texts of each view
//   pageTexts.localLinksRefused  the alert of a local file link in Internet Explorer

export const pageTexts = (function () {
  function counted(count, singular, plural) {
    return count + ' ' + (count === 1 ? singular : plural);
  }

  function shareOf(percent, whole) {
    return percent + ' of ' + whole;
  }

  return {
    sizeUnits: ['bytes', 'KB', 'MB', 'GB', 'TB'],

    // Beyond the dates a browser can hold (some 270,000 years from 1970) a
    // time shows as this; its tooltip says the seconds.
    farTimes: {
      beyondDates: '—',
      seconds: function (seconds) { return seconds + ' seconds from the start of 1970 (UTC)'; },
    },

    labels: {
      folderTree: '文件夹',
      fileList: 'Files',
      splitter: 'Splitter',
    },

    headings: {
      name: 'Name',
      folder: 'Folder',
      size: 'Size',
      modified: 'Modified',
      change: 'Change',
      type: 'Type',
      files: 'Files',
      largestFile: 'Largest file',
    },

    listing: {
      // The parent folder's entry above a listing, and the Folder column of
      // an item in the root folder.
      parentFolder: '[..]',
      rootLocation: '[.]',
      counts: function (folders, folderSize, files, fileSize) {
        return counted(folders, 'folder', 'folders') + ' (' + folderSize + '), ' +
            counted(files, 'file', 'files') + ' (' + fileSize + ')';
      },
      // A size bar's tooltip: the item's share (percent text) of a whole.
      shareOfFolder: function (percent) { return shareOf(percent, 'this folder'); },
      shareOfSearched: function (percent) { return shareOf(percent, 'the searched folders'); },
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
      smallItems: function (count) { return count + ' small items'; },
      // A shape's tooltip: its name (or what it holds), size and share of the folder.
      shapeTooltip: function (what, size, percent) { return what + '\n' + size + ' (' + shareOf(percent, 'this folder') + ')'; },
      empty: 'Nothing here takes any space',
      foldersLegend: 'Folders',
      smallItemsLegend: 'Small items',
      savePicture: 'Save picture: ',
    },

    exportBox: {
      // Beside the save link while the box draws control characters as pictures.
      exactNote: '此处以 ␍ 等符号显示控制字符; 保存的文件与原名完全一致。',
      // After the box when it holds only the first lines of the export.
      partShown: function (shown, total) {
        return ' (文本框只显示 ' + total + ' 行中的前 ' + shown + ' 行; 保存会保存全部内容)';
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
        return added + ' added, ' + removed + ' removed, ' + changed + ' changed (' + sizeChange + ') — before: ' +
            before + '; after: ' + after;
      },
      // The Change column's text of each kind of change.
      changes: { added: 'added', removed: 'removed', changed: 'changed' },
      // A tree entry's tooltip line: folder is 'added' or 'removed' for a folder
      // only one snapshot has, else ''; the counts are of the changes inside it.
      treeMark: function (folder, added, removed, changed) {
        const inside = [];
        if (added) inside.push(added + ' added');
        if (removed) inside.push(removed + ' removed');
        if (changed) inside.push(changed + ' changed');
        const own = folder === 'added' ? 'New folder' : folder === 'removed' ? 'Removed folder' : '';
        if (inside.length === 0) return own;
        return own + (own ? '; inside: ' : 'Changes inside: ') + inside.join(', ');
      },
      changedFile: function (beforeSize, beforeTime, afterSize, afterTime) {
        return 'Before: ' + beforeSize + ', ' + beforeTime + '\nAfter: ' + afterSize + ', ' + afterTime;
      },
      changesOnly: 'Changes only',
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
        return String(count).replace(/\B(?=(\d{3})+(?!\d))/g, ',') + (count === 1 ? ' byte' : ' bytes');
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

    localLinksRefused: 'Internet Explorer does not allow linking to local files...',
  };
})();
