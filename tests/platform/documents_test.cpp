/*
 * Checks which folder the platform code picks for documents and for resources, and what it says
 * when it finds none. A folder passed in comes first; without one, the documents folder is built
 * from XDG_DATA_HOME, else from HOME. The tests steer that choice through the process's
 * environment, so ScopedEnv puts each variable back at the end of its scope, and the documents
 * folders they ask for lie inside a TempFolder.
 */
#include "platform/documents.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "temp_folder.h"

namespace {

using platform_test::TempFolder;

/// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // Copies the old value, since a pointer from getenv may not survive the setenv below. Of the
    // name only the pointer is kept, so it must outlive the object; the tests pass literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name))
            old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was set but empty comes back empty, not unset, because old_ then holds an
    // empty string.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DocumentsFolder, OverrideIsCreatedWithItsParents) {
    TempFolder dir;
    std::string error;
    const auto folder = platform::documentsFolder(dir / "a" / "b", &error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, dir / "a" / "b");
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
}

TEST(DocumentsFolder, DefaultsToThePreferencesFolderAndSaysWhenThereIsNone) {
    TempFolder dir;
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "share").string());
        std::string error;
        const auto folder = platform::documentsFolder(std::nullopt, &error);
        ASSERT_TRUE(folder) << error;
        EXPECT_EQ(*folder, dir / "share" / "vantrel" / "vantrel" / "Documents");
        EXPECT_TRUE(std::filesystem::is_directory(*folder));
    }
    // With both variables unset there is nothing to derive a default from, so the call fails and
    // its message names the option that supplies a folder.
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    std::string error;
    EXPECT_FALSE(platform::documentsFolder(std::nullopt, &error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;

    // A file where the folder should be.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(platform::documentsFolder(dir / "file", &error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}

TEST(DocumentsFolder, EmptyOrRelativeVariablesCountAsUnset) {
    TempFolder dir;
    ScopedEnv home("HOME", (dir / "home").string());
    // Either value is passed over and the path starts from HOME instead, with .local/share added.
    for (const char* dataHome : {"", "relative"}) {
        ScopedEnv xdg("XDG_DATA_HOME", dataHome);
        std::string error;
        EXPECT_EQ(platform::documentsFolder(std::nullopt, &error),
                  dir / "home" / ".local" / "share" / "vantrel" / "vantrel" / "Documents")
            << error;
    }
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    for (const char* relativeHome : {"", "home"}) {
        // Hides the outer HOME for one round; with XDG_DATA_HOME unset too, no absolute path is
        // left.
        ScopedEnv badHome("HOME", relativeHome);
        std::string error;
        EXPECT_FALSE(platform::documentsFolder(std::nullopt, &error)) << relativeHome;
        EXPECT_NE(error.find("absolute"), std::string::npos) << error;
    }
}

TEST(ResourcesFolder, OverrideMustExistElseAnInstalledOrSourceFolder) {
    TempFolder dir;
    std::string error;
    EXPECT_EQ(platform::resourcesFolder(dir.path(), &error), dir.path());
    EXPECT_FALSE(platform::resourcesFolder(dir / "missing", &error));
    EXPECT_NE(error.find((dir / "missing").string()), std::string::npos) << error;
    EXPECT_NE(error.find("not found"), std::string::npos) << error;

    const auto fallback = platform::resourcesFolder(std::nullopt, &error);
    ASSERT_TRUE(fallback) << error;  // the source tree's Resources/ at least
    EXPECT_TRUE(std::filesystem::is_directory(*fallback));
}

}  // namespace
