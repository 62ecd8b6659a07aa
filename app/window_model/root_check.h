#pragma once

#include <cstdint>
#include <string>

// Whether a root folder typed, pasted or restored can be snapshot, checked
// when the job is asked for: the scan would only say so after the save
// dialog.
enum class RootProblem : std::uint8_t { None, Missing, NotAFolder, Unreadable };

struct RootCheck {
  RootProblem problem = RootProblem::None;
  std::string systemMessage;  // Unreadable: the system's reason
};

RootCheck checkRootFolder(const std::string& path);
