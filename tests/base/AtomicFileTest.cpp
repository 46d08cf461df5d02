#include "base/AtomicFile.h"

#include "ImmutableFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace gm {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("gm-atomic-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        fs::permissions(m_folder, fs::perms::owner_all);
        fs::remove_all(m_folder);
    }
    fs::path m_folder;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporary) {
    const fs::path file = m_folder / "a.ini";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    ASSERT_TRUE(WriteFileAtomically(file, "new"));
    EXPECT_EQ(ReadFileBytes(file), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FailureIsReportedAndKeepsTheOldFile) {
    const fs::path file = m_folder / "a.ini";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::optional<test::ImmutableFile> locked;
    if (::geteuid() == 0) {
        locked.emplace(m_folder);
        if (!locked->ok())
            GTEST_SKIP() << "root ignores folder permissions, and the immutable flag is not "
                            "available here";
    }
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(file, "new", &error));
    EXPECT_NE(error.find("a.ini"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(file), "old");
}

TEST_F(AtomicFileTest, FailsIntoAMissingFolder) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(m_folder / "missing" / "a.ini", "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFileTest, ReadsReadOnlyFilesAndKeepsBadCopies) {
    const fs::path file = m_folder / "p.psf";
    ASSERT_TRUE(WriteFileAtomically(file, "damaged"));
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(ReadFileBytes(file), "damaged");
    EXPECT_EQ(ReadFileBytes(m_folder / "none"), std::nullopt);
    EXPECT_EQ(ReadFileBytes(m_folder), std::nullopt);
    ASSERT_TRUE(KeepAsBad(file));
    EXPECT_EQ(ReadFileBytes(m_folder / "p.psf.bad"), "damaged");
}

} // namespace
} // namespace gm
