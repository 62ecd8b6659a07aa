#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/folder_handle.h"

namespace test_support {

// One item of a folder handle's listing, kept past the listing's call.
struct ListedEntry {
  platform::ListedType type = platform::ListedType::Unknown;
  bool hidden = false;
  bool system = false;
  std::optional<platform::ItemStat> stat;  // when the listing gave the details
};

// The whole listing by name; a failed listing fails the test.
inline std::map<std::string, ListedEntry> listByName(const platform::FolderHandle& folder) {
  std::map<std::string, ListedEntry> items;
  platform::FsStatus listed = folder.list([&](const platform::ListedItem& item) {
    items[item.name] = {item.type, item.hidden, item.system, item.stat ? std::optional(*item.stat) : std::nullopt};
    return true;
  });
  EXPECT_TRUE(listed) << listed.error().systemMessage;
  return items;
}

}  // namespace test_support
