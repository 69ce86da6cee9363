/*
 * Exercises the platform file helpers against real files in a fresh temporary folder per test, so
 * no test sees another's files. Each test pairs a successful call, checked through an independent
 * route (std::filesystem, stat, reading the file back, or a second platform call), with failing
 * calls on missing paths, wrong kinds of path or an empty path. Where a call takes an optional
 * error string, the failure cases check that it was filled.
 */
#include "platform/FileSystem.h"
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(FileSystem, QueryTellsFilesFromFolders) {
  const std::string folder = vexatest::MakeTempFolder("query");
  vexatest::WriteFileText(folder + "/data.log", "12345");
  vexatest::WriteFileText(folder + "/.hidden", "");
  // The link points at the 5-byte data.log, and the link checks below expect that size together
  // with the symlink attribute.
  fs::create_symlink(folder + "/data.log", folder + "/link.log");

  platform::TFileStatus status;
  ASSERT_TRUE(platform::QueryFile(folder + "/data.log", status));
  EXPECT_FALSE(status.IsFolder);
  EXPECT_EQ(status.Size, 5);
  EXPECT_EQ(status.Attributes, platform::kFileAttributeNormal);
  EXPECT_GT(status.LastWriteUtcMs, 0);
  EXPECT_GT(status.CreationUtcMs, 0);
  // Creation time may be at most 1000 ms after the last write, so only a gross mismatch between
  // the two clocks fails.
  EXPECT_LE(status.CreationUtcMs, status.LastWriteUtcMs + 1000);

  ASSERT_TRUE(platform::QueryFile(folder, status));
  EXPECT_TRUE(status.IsFolder);
  EXPECT_EQ(status.Size, 0);
  EXPECT_EQ(status.Attributes, platform::kFileAttributeDirectory);

  ASSERT_TRUE(platform::QueryFile(folder + "/.hidden", status));
  // A leading dot is enough for the hidden attribute, and the check wants exactly that flag, not
  // hidden combined with normal.
  EXPECT_EQ(status.Attributes, platform::kFileAttributeHidden);
  ASSERT_TRUE(platform::QueryFile(folder + "/link.log", status));
  EXPECT_EQ(status.Size, 5);
  // The link reports its target's size (5) but its own kind (symlink).
  EXPECT_EQ(status.Attributes, platform::kFileAttributeSymlink);

  EXPECT_FALSE(platform::QueryFile(folder + "/missing", status));
  // The previous query left Size at 5, so this shows a failed query resets the status rather than
  // leaving stale values.
  EXPECT_EQ(status.Size, 0);
  EXPECT_FALSE(platform::QueryFile("", status));
}

TEST(FileSystem, ForceFoldersMakesEveryParent) {
  const std::string folder = vexatest::MakeTempFolder("force");
  // A trailing slash is accepted and three missing levels are made in one call.
  EXPECT_TRUE(platform::ForceFolders(folder + "/a/b/c/"));
  EXPECT_TRUE(fs::is_directory(folder + "/a/b/c"));
  EXPECT_TRUE(platform::ForceFolders(folder + "/a/b"));  // already there
  vexatest::WriteFileText(folder + "/file", "x");
  // An existing file with the folder's name fails instead of counting as present, and so does a
  // folder that would have to be made under a file.
  EXPECT_FALSE(platform::ForceFolders(folder + "/file"));
  EXPECT_FALSE(platform::ForceFolders(folder + "/file/sub"));
}

TEST(FileSystem, DeleteFolderTreeRemovesEverythingButFollowsNoLink) {
  const std::string outside = vexatest::MakeTempFolder("outside");
  vexatest::WriteFileText(outside + "/keep.txt", "precious");
  const std::string tree = vexatest::MakeTempFolder("tree");
  fs::create_directories(tree + "/sub/deeper");
  vexatest::WriteFileText(tree + "/sub/deeper/file", "x");
  vexatest::WriteFileText(tree + "/top", "y");
  fs::create_directory_symlink(outside, tree + "/sub/link-to-outside");
  // Emptying a folder needs write permission on it, so with 0500 the delete has to cope with
  // permissions, not only recurse.
  chmod((tree + "/sub/deeper").c_str(), 0500);  // a read-only folder
  chmod((tree + "/top").c_str(), 0400);

  EXPECT_TRUE(platform::DeleteFolderTree(tree));
  EXPECT_FALSE(fs::exists(tree));
  // The link inside the tree is removed as a link: the folder it pointed at keeps its file.
  EXPECT_EQ(vexatest::ReadFileText(outside + "/keep.txt"), "precious");
  EXPECT_FALSE(platform::DeleteFolderTree(tree));
  EXPECT_FALSE(platform::DeleteFolderTree(outside + "/keep.txt"));  // a file, not a folder
}

TEST(FileSystem, CopyReplacesTheTargetAndKeepsPermissions) {
  const std::string folder = vexatest::MakeTempFolder("copy");
  vexatest::WriteFileText(folder + "/source", "new contents");
  chmod((folder + "/source").c_str(), 0640);
  vexatest::WriteFileText(folder + "/target", "old contents that are longer");
  std::string error;
  ASSERT_TRUE(platform::CopyFileReplacing(folder + "/source", folder + "/target", &error)) << error;
  EXPECT_EQ(vexatest::ReadFileText(folder + "/target"), "new contents");
  struct stat info {};
  ASSERT_EQ(stat((folder + "/target").c_str(), &info), 0);
  // The target takes the source's mode bits (0640), not the ones it had before.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  EXPECT_FALSE(platform::CopyFileReplacing(folder + "/missing", folder + "/target", &error));
  EXPECT_FALSE(error.empty());
  // A failed copy leaves the earlier target contents in place.
  EXPECT_EQ(vexatest::ReadFileText(folder + "/target"), "new contents");
  // No error pointer is passed here, so that argument is optional.
  EXPECT_FALSE(platform::CopyFileReplacing(folder, folder + "/target2"));  // a folder
  EXPECT_FALSE(fs::exists(folder + "/target2"));
  size_t entries = 0;  // no temporary copy left behind
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  // Only source and target remain, so neither the successful copy nor the failed ones left a
  // temporary file.
  EXPECT_EQ(entries, 2u);
}

TEST(FileSystem, LastWriteTimeCanBeSet) {
  const std::string folder = vexatest::MakeTempFolder("times");
  vexatest::WriteFileText(folder + "/f", "x");
  ASSERT_TRUE(platform::SetLastWriteTime(folder + "/f", 1262304000123));  // 2010-01-01 00:00:00.123
  platform::TFileStatus status;
  ASSERT_TRUE(platform::QueryFile(folder + "/f", status));
  // The value reads back unchanged, so milliseconds survive the round trip.
  EXPECT_EQ(status.LastWriteUtcMs, 1262304000123);
  std::string error;
  EXPECT_FALSE(platform::SetLastWriteTime(folder + "/missing", 0, &error));
  EXPECT_FALSE(error.empty());
}

TEST(FileSystem, ListFolderTellsFilesFromSubFolders) {
  const std::string folder = vexatest::MakeTempFolder("list");
  vexatest::WriteFileText(folder + "/a.log", "");
  fs::create_directory(folder + "/sub");
  fs::create_symlink(folder + "/a.log", folder + "/file-link");
  fs::create_directory_symlink(folder + "/sub", folder + "/folder-link");
  std::vector<platform::TFolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(folder, entries));
  // The folder holds a.log, sub and the two links; "." and ".." are not listed.
  ASSERT_EQ(entries.size(), 4u);
  for (const auto& entry : entries) {
    const bool file = entry.Name == "a.log" || entry.Name == "file-link";
    // The file link counts as a file, while the folder link counts as neither a file nor a folder,
    // since only "sub" is expected as a folder.
    EXPECT_EQ(entry.IsFile, file) << entry.Name;
    EXPECT_EQ(entry.IsFolder, entry.Name == "sub") << entry.Name;
  }
  std::string error;
  EXPECT_FALSE(platform::ListFolder(folder + "/missing", entries, &error));
  EXPECT_FALSE(error.empty());
}

TEST(FileSystem, PrivateFilesGetFreshRandomNamesOnlyTheUserMayRead) {
  const std::string folder = vexatest::MakeTempFolder("private");
  std::string first, second;
  ASSERT_TRUE(platform::CreatePrivateFile(folder, "vexa-", ".txt", first));
  // A trailing slash on the folder gives the same "folder/vexa-" prefix as without one, as the
  // prefix check below requires of both paths.
  ASSERT_TRUE(platform::CreatePrivateFile(folder + "/", "vexa-", ".txt", second));
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0) << path;
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // lstat shows a regular file rather than a link, readable and writable by the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(path.rfind(folder + "/vexa-", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".txt");
  }
  std::string none = "x";
  EXPECT_FALSE(platform::CreatePrivateFile(folder + "/missing", "vexa-", ".txt", none));
  // Failure clears the output path and leaves a nonzero code in the last error.
  EXPECT_TRUE(none.empty());
  EXPECT_NE(platform::TakeLastError().Code, 0);
}

}  // namespace
