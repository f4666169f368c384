#pragma once
// A main window started on a temporary data folder (tests/support/temp_folders.h) with scripted
// seams.

#include "app/tformquor.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_folders.h"

#include <gtest/gtest.h>
#include <memory>

namespace quor::test {

// A main window on a temporary data folder with scripted seams.
class WindowTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Builds the window (not yet activated).
    TFormQuor& build(Settings settings = Settings::shipped());
    // Builds, shows and runs the first activation (the start-up sequence).
    TFormQuor& start(Settings settings = Settings::shipped());
    // Standard set-up: a data folder, the ini naming it, optionally sample accounts; started.
    TFormQuor& startWithData(int sampleAccounts = 0, int years = 3);

    TempFolders folders;
    TestSeams seams;
    std::unique_ptr<TFormQuor> form;
};

} // namespace quor::test
