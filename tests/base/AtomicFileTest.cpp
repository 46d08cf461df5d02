/*
 * Checks that files are replaced whole or not at all, and that reading accepts only regular files
 * within a size limit. The tests work on real files in a private folder and look at the outcome on
 * disk: contents, leftover entries, file types and the count of folder flushes. That count keeps
 * running across the process, so it is compared with a value taken at the start of the test.
 */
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
    // The process id and the test name keep parallel runs apart. Removing the folder first clears
    // what an earlier run with the same id may have left behind.
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("gm-atomic-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        // One test takes away the owner's write permission; without it back, the entries could not
        // be removed.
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
    // The folder must hold exactly one entry, so a temporary file left by either write would be
    // counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, ABatchFlushesEachFolderOnceAtItsEnd) {
    fs::create_directories(m_folder / "other");
    const std::size_t start = FolderFlushCount();
    ASSERT_TRUE(WriteFileAtomically(m_folder / "alone.ini", "1"));
    EXPECT_EQ(FolderFlushCount(), start + 1); // outside a batch: at once
    {
        FolderSyncBatch batch;
        for (const char* name : {"a.ini", "b.ini", "c.ini"}) {
            ASSERT_TRUE(WriteFileAtomically(m_folder / name, name));
        }
        {
            // Ending the inner batch must not flush anything: the count checked after it is still
            // the one from before the outer batch.
            FolderSyncBatch inner; // leaves its folders to the outer batch
            ASSERT_TRUE(WriteFileAtomically(m_folder / "other" / "d.ini", "d"));
            ASSERT_TRUE(WriteFileAtomically(m_folder / "e.ini", "e"));
        }
        EXPECT_EQ(FolderFlushCount(), start + 1);
        // The files are in place before the folders are flushed.
        EXPECT_EQ(ReadFileBytes(m_folder / "b.ini"), "b.ini");
        EXPECT_EQ(ReadFileBytes(m_folder / "other" / "d.ini"), "d");
    }
    // Five files were written in the batch, four in the test folder and one in "other", yet each
    // folder is flushed once: 1 + 2 = 3.
    EXPECT_EQ(FolderFlushCount(), start + 3);
    ASSERT_TRUE(WriteFileAtomically(m_folder / "after.ini", "1"));
    EXPECT_EQ(FolderFlushCount(), start + 4); // the batch has ended
}

TEST_F(AtomicFileTest, FailureIsReportedAndKeepsTheOldFile) {
    const fs::path file = m_folder / "a.ini";
    ASSERT_TRUE(WriteFileAtomically(file, "old"));
    // Replacing a file needs write permission on its folder, not on the file, so the folder is the
    // one made read-only.
    fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Declared at test scope, so the flag is set during the write below and cleared when the body
    // ends, before TearDown changes permissions and removes the folder.
    std::optional<test::ImmutableFile> locked;
    if (::geteuid() == 0) {
        locked.emplace(m_folder);
        if (!locked->Ok()) {
            GTEST_SKIP() << "root ignores folder permissions, and the immutable flag is not "
                            "available here";
        }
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
    // A folder can be opened for reading, but it has no bytes to give, so it counts as unreadable
    // just like a missing name.
    EXPECT_EQ(ReadFileBytes(m_folder), std::nullopt);
    ASSERT_TRUE(KeepAsBad(file));
    EXPECT_EQ(ReadFileBytes(m_folder / "p.psf.bad"), "damaged");
}

TEST_F(AtomicFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    const fs::path fifo = m_folder / "pipe";
    // Opening a pipe for reading normally blocks until a writer appears, so a reader that did not
    // check the type first could hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = m_folder / "zero";
    // The link is followed and its target judged. /dev/zero never ends, so the type has to stop
    // the read.
    fs::create_symlink("/dev/zero", link);
    const fs::path big = m_folder / "big";
    // The limit of 100 is inclusive: 101 bytes are refused and 100 are read.
    ASSERT_TRUE(WriteFileAtomically(big, std::string(101, 'x')));
    const fs::path fits = m_folder / "fits";
    ASSERT_TRUE(WriteFileAtomically(fits, std::string(100, 'x')));
    struct Case {
        fs::path path;
        FileReadStatus status;
        const char* says;
    } const cases[] = {
        {fifo, FileReadStatus::NotRegular, "is a pipe, not a regular file"},
        {link, FileReadStatus::NotRegular, "is a character device, not a regular file"},
        {"/dev/zero", FileReadStatus::NotRegular, "is a character device"},
        {m_folder, FileReadStatus::NotRegular, "is a folder"},
        {big, FileReadStatus::TooLarge, "larger than 100 bytes"},
        {m_folder / "none", FileReadStatus::Missing, "No such file or directory"},
        {fits, FileReadStatus::Read, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const FileRead read = ReadRegularFile(c.path, 100);
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
        // A refused file gives no bytes at all, not its first 100.
        EXPECT_EQ(read.bytes.size(), c.status == FileReadStatus::Read ? 100u : 0u);
    }
}

TEST_F(AtomicFileTest, ALinkAtTheNameIsReplacedNeverWrittenThrough) {
    const fs::path target = m_folder / "target";
    ASSERT_TRUE(WriteFileAtomically(target, "theirs"));
    const fs::path file = m_folder / "p.psf";
    ASSERT_TRUE(WriteFileAtomically(file, "damaged"));
    fs::create_symlink(target, m_folder / "p.psf.bad");
    fs::create_symlink(target, m_folder / "q.psf");
    ASSERT_TRUE(KeepAsBad(file));
    ASSERT_TRUE(WriteFileAtomically(m_folder / "q.psf", "mine"));
    EXPECT_EQ(ReadFileBytes(target), "theirs");
    // symlink_status looks at the name itself; a plain status would follow a link and report the
    // target as regular.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(m_folder / "p.psf.bad")));
    EXPECT_EQ(ReadFileBytes(m_folder / "p.psf.bad"), "damaged");
    EXPECT_EQ(ReadFileBytes(file), "damaged") << "a regular file is copied, not moved";
    EXPECT_EQ(ReadFileBytes(m_folder / "q.psf"), "mine");

    // What is not a regular file is moved aside unread.
    const fs::path fifo = m_folder / "r.psf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(KeepAsBad(fifo));
    EXPECT_FALSE(fs::exists(fs::symlink_status(fifo)));
    EXPECT_TRUE(fs::is_fifo(m_folder / "r.psf.bad"));
}

} // namespace
} // namespace gm
