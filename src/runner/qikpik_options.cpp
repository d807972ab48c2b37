#include "runner/qikpik_options.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kBatchDirOption = "--batch-dir";
constexpr std::string_view kBatchDirWithValue = "--batch-dir=";
constexpr std::string_view kRestrictedWithValue = "--restricted=";

QikpikOptions Refused(std::string error) {
  QikpikOptions refused;
  refused.action = QikpikOptions::Action::UsageError;
  refused.error = std::move(error);
  return refused;
}

}  // namespace

QikpikOptions ReadQikpikOptions(int argc, char* const* argv) {
  QikpikOptions options;
  bool check = false;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--help") {
      options.action = QikpikOptions::Action::Help;
      return options;
    }
    if (arg == "--version") {
      options.action = QikpikOptions::Action::Version;
      return options;
    }
    if (arg == "--restricted") {
      options.restricted = true;
    } else if (arg.starts_with(kRestrictedWithValue)) {
      options.restricted = true;
      options.restrictedTo = std::string(arg.substr(kRestrictedWithValue.size()));
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "-q") {
      options.quiet = true;
    } else if (arg == kBatchDirOption) {
      if (first + 1 >= argc) {
        return Refused("option '" + std::string(kBatchDirOption) + "' requires an argument");
      }
      options.batchDirectory = argv[++first];
    } else if (arg.starts_with(kBatchDirWithValue)) {
      options.batchDirectory = std::string(arg.substr(kBatchDirWithValue.size()));
    } else {
      break;
    }
  }
  if (options.quiet && !check) return Refused("option '-q' goes only with '--check'");
  if (check) {
    if (first >= argc) return Refused("option '--check' requires a FILE");
    options.action = QikpikOptions::Action::Check;
    options.checkFiles.assign(argv + first, argv + argc);
    return options;
  }
  // Words after the file name are ignored.
  if (first < argc) options.file = argv[first];
  return options;
}
