// The page script's texts in Simplified Chinese, with the keys of
// page_texts_en.js. One form of address (您) and Chinese punctuation in
// sentences; names, sizes and times come in already formatted.

export const chineseTexts = (function () {
  const numberForm = new Intl.NumberFormat('zh-CN');
  // A count with its thousands separators: 1,000,003.
  function number(count) {
    return typeof count === 'number' || typeof count === 'bigint' ? numberForm.format(count) : String(count);
  }

  function counted(count, unit) {
    return number(count) + ' ' + unit;
  }

  function shareOf(percent, whole) {
    return '占' + whole + '的 ' + percent;
  }

  return {
    markup: {
      folders: '文件夹',
      darkMode: '深色模式',
      searchLabel: '搜索:',
      searchBox: '搜索框',
      compare: '比较…',
      compareTooltip: '将此快照与另一个 Lumenfold 页面比较',
      closeComparison: '关闭比较',
      compareFolder: '文件夹…',
      compareFolderTooltip: '将此快照与一个文件夹中较早的 Lumenfold 页面比较',
      grewMost: '增长最多',
      stop: '停止',
      loading: '正在加载...',
      loadingInfo: '(如果没有任何反应, 请确保启用了 javascript 并允许其执行, 或尝试使用其他浏览器)',
      largestFilesTooltip: '当前文件夹及其子文件夹中最大的文件',
      fileTypesTooltip: '当前文件夹及其子文件夹中每种文件类型占用的空间',
      treemap: '树状图',
      treemapTooltip: '以树状图显示当前文件夹',
      exportView: '导出此视图',
      close: '关闭',
      show: '显示:',
      files: '文件',
      fullPath: '完整路径',
      plain: '纯文本',
      columns: '列:',
      path: '路径',
      type: '类型',
      size: '大小',
      date: '日期',
      save: '保存',
      exportTip: '提示: 搜索 * 可导出所有文件和文件夹',
      totals: function (files, folders) {
        return counted(files, '个文件在') + ' ' + counted(folders, '个文件夹');
      },
      generated: function (time) { return '已生成 ' + time + ' 由'; },
    },

    language: {
      name: '中文',
      showIn: '以中文显示此页面',
    },

    sizeUnits: ['字节', 'KB', 'MB', 'GB', 'TB'],
    oneByteUnit: '字节',

    farTimes: {
      beyondDates: '—',
      seconds: function (seconds) { return '自 1970 年初 (UTC) 起 ' + seconds + ' 秒'; },
      notATime: '无效日期',
    },

    labels: {
      folderTree: '文件夹',
      fileList: '文件',
      splitter: '分隔条',
      treemapItems: function (folder) { return folder + ' 的树状图'; },
    },

    headings: {
      name: '名称',
      folder: '文件夹',
      size: '大小',
      modified: '修改时间',
      change: '变化',
      history: '历史',
      type: '类型',
      files: '文件数',
      share: '占比',
      largestFile: '最大的文件',
    },

    loading: {
      progress: function (read, total) { return '已读取 ' + number(read) + ' / ' + number(total) + ' 个文件夹'; },
      foldersRead: function (read) { return '已读取 ' + counted(read, '个文件夹'); },
      about: '页面会先读取快照中的全部文件夹，然后才显示第一个文件夹。一百万个文件的快照需要一两秒，' +
          '一千万个文件的快照最多需要一分钟；上面的计数显示已经读取了多少。',
      tooLarge: '此快照对这个浏览器来说太大了；请用 -split 为每个子树生成单独的页面',
      startFailed: function (reason) {
        return '此页面无法在这个浏览器中启动' + (reason ? '：' + reason : '。');
      },
    },

    listing: {
      parentFolder: '[..]',
      rootLocation: '[.]',
      fileCount: function (count) { return number(count); },
      counts: function (folders, folderSize, files, fileSize) {
        return counted(folders, '个文件夹') + ' (' + folderSize + '), ' + counted(files, '个文件') + ' (' + fileSize + ')';
      },
      shareOfFolder: function (percent) { return shareOf(percent, '此文件夹'); },
      shareOfSearched: function (percent) { return shareOf(percent, '所搜索文件夹'); },
    },

    split: {
      searchNote: function (count) { return '搜索不包括 ' + counted(count, '个文件夹') + '（各在单独的页面上）'; },
      searchNoteTooltip: function (paths) {
        return '这些文件夹中的名称在各自单独的页面上，本页的搜索不包括它们：\n' + paths.join('\n');
      },
      openPage: '打开此文件夹的页面',
      onItsPage: function (folders, files, size) {
        return '在单独的页面上：' + counted(folders, '个文件夹') + '，' + counted(files, '个文件') + '（' + size + '）';
      },
      folderTooltip: '其内容在单独的页面上；打开它即打开该页面',
      topPage: '这是一个更大快照的一部分：打开其顶层页面',
    },

    search: {
      running: '正在搜索...',
      results: '搜索结果',
      noMatches: '没有匹配的项目',
      badSize: function (word) {
        return '“' + word + '”：大小是一个数字，可带单位 B、KB、MB、GB 或 TB（例如 size>100MB）。';
      },
      badDate: function (word) {
        return '“' + word + '”：日期写作 YYYY、YYYY-MM 或 YYYY-MM-DD（例如 modified>2024-01-01）。';
      },
      noExtensions: function (word) { return '“' + word + '”：请写出一个或多个扩展名（例如 ext:jpg,png）。'; },
      badType: function (word) { return '“' + word + '”：类型为 file 或 folder。'; },
    },

    spaceViews: {
      largestFiles: '最大的文件',
      fileTypes: '文件类型',
      filesOfType: function (extension) { return '文件类型：' + extension; },
      typeCounts: function (types, files, size) {
        return counted(types, '种类型') + ', ' + counted(files, '个文件') + ' (' + size + ')';
      },
    },

    fileKinds: {
      image: '图片',
      video: '视频',
      audio: '音频',
      archive: '压缩包',
      document: '文档',
      code: '代码',
      program: '程序和库',
      data: '数据',
      other: '其他',
    },
    noExtension: '(无)',

    treemap: {
      smallItems: function (count) { return counted(count, '个小项目'); },
      shapeTooltip: function (what, size, percent) { return what + '\n' + size + ' (' + shareOf(percent, '此文件夹') + ')'; },
      empty: '这里没有占用空间的项目',
      foldersLegend: '文件夹',
      smallItemsLegend: '小项目',
      savePicture: '保存图片：',
      folderItem: function (description) { return '文件夹 ' + description; },
      details: function (what, size, percent, modified) {
        return what + ' — ' + size + ' (' + shareOf(percent, '此文件夹') + ')' + (modified ? '，修改于 ' + modified : '');
      },
    },

    exportBox: {
      exactNote: '此处以 ␍ 等符号显示控制字符；保存的文件与原名完全一致。',
      partShown: function (shown, total) {
        return '（文本框只显示 ' + number(total) + ' 行中的前 ' + number(shown) + ' 行；保存会保存全部内容）';
      },
    },

    compare: {
      reading: function (fileName) { return '正在读取 ' + fileName + '…'; },
      readingRecords: '正在读取其记录…',
      preparingOwn: '正在准备此页面的记录…',
      comparing: '正在比较…',
      progress: function (step, percent) { return step + ' ' + percent + '%'; },
      notCompared: function (reason) { return '未比较。' + reason; },
      failed: '比较因此页面自身的错误而停止，并非所选文件的问题。',
      ownDamaged: function (record, fault) {
        return '此页面自身的快照已损坏：其第 ' + record + ' 条文件夹记录无效（' + fault + '）。请重新生成页面后再比较。';
      },
      unknownTime: '未知时间',
      otherPage: function (title, fileName, generated) {
        return '“' + title + '”（' + fileName + '，生成于 ' + generated + '）';
      },
      thisPage: function (generated) { return '此页面（生成于 ' + generated + '）'; },
      summary: function (added, removed, changed, sizeChange, before, after) {
        return '新增 ' + number(added) + ' 项，删除 ' + number(removed) + ' 项，更改 ' + number(changed) + ' 项（' +
            sizeChange + '）— 之前：' + before + '；之后：' + after;
      },
      changes: { added: '新增', removed: '删除', changed: '更改' },
      treeMark: function (folder, added, removed, changed) {
        const inside = [];
        if (added) inside.push('新增 ' + number(added) + ' 项');
        if (removed) inside.push('删除 ' + number(removed) + ' 项');
        if (changed) inside.push('更改 ' + number(changed) + ' 项');
        const own = folder === 'added' ? '新文件夹' : folder === 'removed' ? '已删除的文件夹' : '';
        if (inside.length === 0) return own;
        return own + (own ? '；其中：' : '其中的变化：') + inside.join('，');
      },
      changedFile: function (beforeSize, beforeTime, afterSize, afterTime, change) {
        return '之前：' + beforeSize + '，' + beforeTime + '\n之后：' + afterSize + '，' + afterTime + '\n变化：' + change;
      },
      changesOnly: '仅显示变化',
      sizeChange: function (change, percent) { return percent ? change + '（' + percent + '）' : change; },
      absent: '无',
      kindCell: function (kind, change) { return kind + '，' + change; },
      changedCell: function (beforeSize, afterSize, change, beforeTime, afterTime) {
        return '更改：' + beforeSize + ' → ' + afterSize + '，' + change +
            (beforeTime !== afterTime ? '；' + beforeTime + ' → ' + afterTime : '');
      },
      folderSizes: function (before, after, change) {
        return '之前：' + before + '\n之后：' + after + '\n变化：' + change;
      },
      treeSize: function (before, after, change) { return '大小：' + before + ' → ' + after + '，' + change; },
      movedRoot: function (before, after) {
        return '根文件夹已移动：之前为 ' + before + '，之后为 ' + after + '；文件夹按其在根文件夹下的位置对应。';
      },
      otherRoot: function (before, after, common, items) {
        return '这两个快照属于不同的文件夹（之前为 ' + before + '，之后为 ' + after + '）：' + number(items) +
            ' 个项目中只有 ' + number(common) + ' 个在两者中都存在。';
      },
      heldQuestion: function (added, removed) {
        return '这两个快照属于不同的文件夹，几乎所有项目都算作变化：新增 ' + number(added) + ' 项，删除 ' +
            number(removed) + ' 项。要全部列出吗？';
      },
      listAnyway: '列出变化',
      readingMany: function (at, count, fileName) { return '正在读取第 ' + number(at) + ' 个，共 ' + number(count) + ' 个：' + fileName + '…'; },
      noPages: '所选文件中没有页面（.html）。',
      noneRead: function (names) { return '所选页面均不含快照：' + names + '。'; },
      leftOut: function (names) { return '以下文件不含快照，已略过：' + names + '。'; },
      historySummary: function (count, since) { return '· ' + number(count) + ' 个快照的历史，自 ' + since + ' 起。'; },
      historyPoint: function (time, size) { return time + '：' + size; },
      historyCaption: function (folder, count) { return folder + '在 ' + number(count) + ' 个快照中的大小'; },
      grewMostCaption: function (since) { return '自 ' + since + ' 起增长最多'; },
      readingCarried: '正在读取此页面携带的较早快照…',
      baseDamaged: function (folder) {
        return '此页面携带的较早快照已损坏' + (folder > 0 ? '（其第 ' + folder + ' 个文件夹）' : '') + '。请直接比较这两个页面。';
      },
    },

    snapshotFile: {
      unreadable: '无法读取该文件。',
      noSnapshot: '该文件不含 Lumenfold 快照：找不到其文件夹记录。',
      cutShort: '该快照在文件夹记录中途结束：页面没有完整写入。',
      noRecords: '该快照不含文件夹记录。',
      badRecord: function (line, fault) {
        return '第 ' + line + ' 行的文件夹记录无效（' + fault + '）。';
      },
      implausibleStamp: function (line) {
        return '第 ' + line + ' 行的写入时间不可能是该快照的写入时间。';
      },
      tooLarge: function (size, limit) {
        return '该文件太大，无法比较：' + size + '，而此页面最多读取 ' + limit + ' 的文件。';
      },
    },

    recordFaults: {
      unknownEscape: '未知的转义',
      forbiddenEscape: '转义了不允许出现的字符',
      strayAmpersand: '一个不开始任何字符引用的“&”',
      escapedCharacter: '一个该格式要求转义的字符',
      badStart: '不以 D.p([ 开头',
      unendedString: '一个没有结尾的字符串',
      elementAfterList: '子文件夹列表之后还有元素',
      sizeOutOfRange: '文件夹大小超出范围',
      unknownElement: '一个既非字符串也非大小的元素',
      missingSeparator: '缺少元素或分隔符',
      badEnd: '不以 ]) 和换行符结尾',
      badFolderEntry: '文件夹条目缺少路径、0 或时间',
      badFileEntry: '文件条目缺少名称、大小或时间',
      badSubfolderList: '子文件夹列表不是以 * 连接的 ID',
      implausibleSize: '文件大小超出任何文件系统的容量',
      implausibleTime: '时间超出文件系统所能记录的范围',
      notSubfolder: '其子文件夹列表列出了一个不可能是其子文件夹的文件夹',
      outsideRoot: '一个位于快照根文件夹之外的文件夹',
      outsideParent: '路径不是列出它的文件夹的路径再加一个名称',
      repeatedFolder: '之前的记录已含有此文件夹路径',
      unlisted: '没有任何文件夹将其列为子文件夹',
      notRecord: '不是由条目、大小和子文件夹列表组成的列表',
    },

    scanNotes: {
      unreadable: function (count) { return counted(count, '个项目无法读取'); },
      excluded: function (count) { return '已排除 ' + counted(count, '个项目'); },
      unlistedFolders: '无法列出的文件夹：',
      unreadableDetails: function (count) { return counted(count, '个项目的大小和时间无法读取'); },
      leftOut: function (patterns) { return '已排除：' + patterns.join('；'); },
      otherFileSystem: '位于其他文件系统，保留为空：',
    },

    sizes: {
      modeLabel: '大小:',
      modes: { apparent: '实际大小', disk: '占用空间' },
      modeTooltip: '实际大小：每个文件的长度。占用空间：其数据块占用的空间。' +
          '有多个名称的文件在每个文件夹中只计一次。此处 1 KB 为 1,024 字节，1 MB 为 1,024 KB。',
      heading: {
        apparent: '实际大小（每个文件的长度）；此处 1 KB 为 1,024 字节',
        disk: '占用空间（文件的数据块占用的空间）；此处 1 KB 为 1,024 字节',
      },
      exactBytes: function (count) { return counted(count, '字节'); },
      totals: function (apparent, disk) { return apparent + '，占用 ' + disk; },
      totalsTooltip: function (apparent, disk) { return apparent + '；占用空间 ' + disk; },
      sharedNote: function (saved) { return '共享文件节省 ' + saved; },
      sharedNoteTooltip: function (files, names, saved, savedOnDisk) {
        return '此处有 ' + counted(files, '个文件') + '有不止一个名称（共 ' + names + ' 个名称）。' +
            '每个文件在含有其名称的每个文件夹中只计一次字节，比按名称计算少 ' + saved + '（占用空间少 ' + savedOnDisk + '）。';
      },
      sharedMark: function (names, linkCount) {
        return '此文件在此快照中有 ' + names + ' 个名称' +
            (linkCount > names ? '（在其文件系统中有 ' + linkCount + ' 个）' : '') + '；其字节只计一次。';
      },
      sparseMark: function (length, onDisk) {
        return '稀疏或压缩文件：长度 ' + length + '，占用 ' + onDisk + '。';
      },
      sameFolderAs: function (folderLink) { return '与 ' + folderLink + ' 为同一文件夹'; },
      sameFolderTooltip: function (path) { return '未再次进入：与 ' + path + ' 为同一文件夹'; },
      sameFolderNote: function (count) { return counted(count, '个文件夹被访问两次'); },
      sameFolderNoteTooltip: '保留为空，与别处列出的文件夹为同一文件夹：',
      exportOnDisk: '占用空间',
    },

    help: {
      button: '帮助：搜索和按键 (F1)',
      title: '帮助',
      close: '关闭',
      searchHeading: '搜索提示',
      searchTips: [
        '可使用 * 和 ? 作为通配符。* 匹配零个或多个字符，? 恰好匹配一个字符。',
        '在搜索内容前加 > 只搜索当前文件夹，加 >> 搜索当前文件夹及其子文件夹。',
        '页内查找 (Ctrl+F) 只能找到屏幕上已显示的行；此搜索覆盖整个快照。',
      ],
      examplesHeading: '示例',
      examples: [
        ['report', '含有“report”的名称，不分大小写，也不论有无重音符号'],
        ['*.jpg', '含有“.jpg”的名称'],
        ['img_20??', 'img_20 后再跟两个字符，如 IMG_2024.png'],
        ['>notes', '仅当前文件夹中含有“notes”的名称'],
        ['>>*.log', '当前文件夹及其子文件夹中含有“.log”的名称'],
        ['size>100MB type:file', '大于 100 MB 的文件'],
        ['ext:jpg,png modified>2024-01-01', '2024 年 1 月 1 日当天或之后更改的 JPG 和 PNG 文件'],
        ['"readme.txt"', '整个名称为 readme.txt 的项目'],
        ['"size>1"', '名称 size>1 本身，而不是筛选条件'],
      ],
      filtersHeading: '筛选条件',
      filtersNote: '可单独使用，也可与名称一起使用，符号两侧可有可无空格（size > 1GB）；多个筛选条件须同时满足。' +
          '大小和日期筛选只查找文件，除非用 type:folder 指定查找文件夹。将词语放在双引号中，即按名称搜索该词语。',
      filters: [
        ['size>100MB, size<1k', '大于或小于某个大小；单位 B、KB、MB、GB、TB（1 KB 为 1,024 字节，1 MB 为 1,024 KB）'],
        ['modified>2024-01-01', '在该日当天或之后更改（YYYY、YYYY-MM 或 YYYY-MM-DD）'],
        ['modified<2020', '在 2020 年之前更改'],
        ['ext:jpg,png', '具有这些扩展名之一的文件'],
        ['type:file, type:folder', '只查找文件，或只查找文件夹'],
      ],
      keysHeading: '按键',
      keyHeadings: [
        '任意位置',
        '列表、搜索结果、最大的文件、文件类型',
        '文件夹树',
        '搜索框',
        '树状图',
        '比较',
      ],
      keys: [
        [
          ['Tab, Shift+Tab', '下一个或上一个部分：页眉、文件夹树、列表、导出'],
          ['/', '转到搜索框'],
          ['F1', '打开此帮助；按 Esc 关闭'],
          ['Esc', '关闭导出框、帮助或文件夹面板'],
          ['Alt+← Alt+→', '浏览器的后退和前进：之前或之后显示的文件夹、搜索或视图'],
        ],
        [
          ['↑ ↓', '上一行或下一行'],
          ['Page Up, Page Down', '向上或向下一屏'],
          ['Home, End', '第一行或最后一行'],
          ['Enter', '打开该行：文件夹、文件链接、某文件类型的文件，或搜索结果所在的文件夹'],
          ['Backspace', '上级文件夹'],
        ],
        [
          ['↑ ↓', '上一个或下一个文件夹，随即列出其内容'],
          ['←', '折叠文件夹，或转到其上级文件夹'],
          ['→', '展开文件夹，或转到其第一个子文件夹'],
          ['+ -', '展开或折叠'],
          ['Home, End', '显示的第一个或最后一个文件夹'],
          ['Enter、空格', '列出该文件夹'],
          ['Backspace', '上级文件夹'],
          ['分隔条上的 ← →', '缩窄或加宽文件夹树'],
        ],
        [
          ['Enter', '立即搜索，一两个字符也可以'],
          ['↓', '转到第一个结果'],
          ['Esc', '清除搜索并重新列出当前文件夹'],
        ],
        [
          ['↑ ↓ ← →', '上一个或下一个图块，从大到小，读出并在图下显示其大小和占比'],
          ['Home, End', '第一个或最后一个图块'],
          ['Enter', '放大到该文件夹，或选中该文件（即其在列表中的行）'],
          ['Backspace', '缩小到上级文件夹'],
          ['单击、双击', '放大到文件夹或选中文件；打开文件链接'],
        ],
        [
          ['↑ ↓, Enter, Backspace', '与列表中相同，作用于比较的各行'],
          ['Tab', '下方栏中的“仅显示变化”和“关闭比较”'],
        ],
      ],
    },

    localLinksRefused: 'Internet Explorer 不允许链接到本地文件...',
  };
})();
