/*
 * Creates a uniquely named temporary folder, aborting on failure, and removes it with its contents
 * at destruction, ignoring errors.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <string>

namespace quarrow::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarrow-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace quarrow::test
