#pragma once

#include "snapshot/scan_settings.h"

class CommandLineArguments;

// Reads the options that shape the scan of an automated run into settings:
//   -follow                follow links (each real folder entered once)
//   -xdev                  stay on the root's file system
//   -exclude:P1;P2;...     leave out items by name or by path below the root
//   -exclude-from:FILE     the same, one pattern a line
//   -threads:N             the number of scan threads (1 to 256)
// Throws std::invalid_argument with a message naming the option when a
// value cannot be used (a bad pattern, an unreadable file, a bad number).
void readScanOptions(const CommandLineArguments& arguments, ScanSettings& settings);
