/*
 * Implements the platform file layer on POSIX descriptors: each call maps to open, read, write,
 * lseek, fstat, flock or fcntl, retries on EINTR, and on failure stores an error code in a
 * per-thread slot that TakeLastError reads and clears. FileOpen turns the share value into a
 * whole-file flock taken without waiting. It then checks by device and inode that the name still
 * leads to the locked file, reopening when it does not, and only then truncates for mode 3.
 * Byte-range locks are open-file-description fcntl locks, separate from those flocks.
 */
#include "platform/Files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

// kSharingViolation doubles as an errno value, so it must equal EWOULDBLOCK; ErrorText gives it
// its own text instead of strerror's.
static_assert(kSharingViolation == EWOULDBLOCK);

namespace {

// The last failure code of this thread, 0 meaning none; only Fail, FailValue and TakeLastError
// touch it.
thread_local int t_lastError = 0;

// Returning false lets callers write "call() == 0 || Fail(errno)" and still yield false on
// failure.
bool Fail(int code) {
  t_lastError = code;
  return false;
}

int64_t FailValue(int code) {
  t_lastError = code;
  return -1;
}

// The flock operation an open with this share value holds; 0 for none.
int SharingLock(int share) {
  switch (share) {
    case kFileShareNone:
      return LOCK_EX;
    case kFileShareRead:
    case kFileShareWrite:
      return LOCK_SH;
    default:
      return 0;
  }
}

// flock failures that mean "this filesystem has no flock", not a conflict.
bool LockUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
         error == EBADF;
}

// Takes the sharing lock of `share` on `fd`, never waiting. For share 3 only
// checks for an exclusive holder. Returns 0 or the error code.
int TakeSharingLock(int fd, int share) {
  const int held = SharingLock(share);
  // Share 3 holds nothing but still probes with a shared lock, which fails only while another
  // description holds LOCK_EX; the probe is dropped again below.
  const int probe = held ? held : LOCK_SH;
  while (flock(fd, probe | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return kSharingViolation;
    // Errors meaning the filesystem has no flock count as success, so such files open unchecked;
    // other errors are returned.
    return LockUnsupported(errno) ? 0 : errno;
  }
  if (!held) flock(fd, LOCK_UN);
  return 0;
}

bool SameFile(int fd, const std::string& name) {
  struct stat byHandle {};
  struct stat byName {};
  if (fstat(fd, &byHandle) != 0 || stat(name.c_str(), &byName) != 0) return false;
  return byHandle.st_dev == byName.st_dev && byHandle.st_ino == byName.st_ino;
}

bool RangeLock(TFileHandle handle, int64_t offset, int64_t count, bool lock) {
  // Example: offset 100 and count 10 cover bytes 100 to 109. A zero count returns true without a
  // call, since fcntl reads l_len 0 as to the end of the file.
  if (offset < 0 || count < 0) return Fail(EINVAL);
  if (count == 0) return true;
  int type = F_UNLCK;
  if (lock) {
    const int flags = fcntl(handle, F_GETFL);
    if (flags < 0) return Fail(errno);
    // Read-only descriptors get a read lock, since fcntl refuses a write lock on them.
    type = (flags & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
  }
  struct flock range {};
  range.l_type = static_cast<short>(type);
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = count;
  range.l_pid = 0;  // required for open-file-description locks
  // F_OFD_SETLK never waits; EAGAIN or EACCES mean another lock overlaps the range and become
  // kSharingViolation.
  while (fcntl(handle, F_OFD_SETLK, &range) != 0) {
    if (errno == EINTR) continue;
    return Fail(errno == EAGAIN || errno == EACCES ? kSharingViolation : errno);
  }
  return true;
}

std::string ErrorText(int code) {
  if (code == kSharingViolation) return "The file is in use by another process";
  char buffer[512];
  // The GNU strerror_r may return a static string instead of filling buffer, so its return value
  // is used, not buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);  // GNU: may return a static string
  std::string result = text ? text : "";
  // Characters at or below space, control characters included, count as spaces and are trimmed
  // from both ends.
  const auto notSpace = [](unsigned char c) { return c > ' '; };
  result.erase(result.begin(), std::find_if(result.begin(), result.end(), notSpace));
  result.erase(std::find_if(result.rbegin(), result.rend(), notSpace).base(), result.end());
  if (result.size() > 512) result.resize(512);
  return result;
}

}  // namespace

TSystemError TakeLastError() {
  TSystemError error;
  error.Code = t_lastError;
  t_lastError = 0;
  if (error.Code == 0) return error;
  const std::string text = ErrorText(error.Code);
  // Example: kSharingViolation gives "11: The file is in use by another process"; an empty text
  // leaves just the number.
  error.Text = text.empty() ? std::to_string(error.Code) : std::to_string(error.Code) + ": " + text;
  return error;
}

bool FileOpen(const std::string& name, int mode, int share, TFileHandle& handle) {
  handle = kInvalidFileHandle;
  int flags = O_CLOEXEC;
  switch (mode) {
    case kFileModeRead:
      flags |= O_RDONLY;
      break;
    case kFileModeWrite:
      flags |= O_WRONLY | O_CREAT;
      break;
    case kFileModeReadWrite:
    case kFileModeCreate:
      // Mode 3 is opened without O_TRUNC, because truncating at open would empty the file before
      // the sharing check could refuse it.
      flags |= O_RDWR | O_CREAT;  // mode 3 truncates once its lock is held
      break;
    case kFileModeCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
    default:
      return Fail(EINVAL);
  }
  if (share < kFileShareNone || share > kFileShareReadWrite) return Fail(EINVAL);

  // A lock taken on a file that was renamed or deleted between open and lock
  // protects nothing (an atomic save renames its locked temporary away), so
  // a locking open checks that the name still leads to the locked file.
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd;
    do {
      fd = open(name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(errno);

    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      // When fstat itself failed, info stays zeroed, so S_ISDIR is false and errno is reported.
      const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
      close(fd);
      return Fail(error);
    }
    if (const int error = TakeSharingLock(fd, share)) {
      close(fd);
      return Fail(error);
    }
    // Only locking opens check. A failed stat (name deleted) or a different inode means the name
    // now leads elsewhere, so the descriptor is dropped and the open retried.
    if (SharingLock(share) && !SameFile(fd, name)) {
      close(fd);
      continue;
    }
    // Files that are already empty are not truncated.
    if (mode == kFileModeCreate && info.st_size != 0) {
      int rc;
      do {
        rc = ftruncate(fd, 0);
      } while (rc != 0 && errno == EINTR);
      if (rc != 0) {
        const int error = errno;
        close(fd);
        return Fail(error);
      }
    }
    handle = fd;
    return true;
  }
  // Eight replacements in a row end as a sharing violation.
  return Fail(kSharingViolation);
}

void FileClose(TFileHandle handle) {
  if (handle != kInvalidFileHandle) close(handle);  // releases its locks
}

int64_t FileRead(TFileHandle handle, void* buffer, uint32_t count) {
  auto* out = static_cast<char*>(buffer);
  int64_t done = 0;
  // A short count is returned only at end of file; 0 means the position was already at the end.
  while (done < count) {
    const ssize_t n = read(handle, out + done, size_t(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailValue(errno);
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

bool FileWrite(TFileHandle handle, const void* buffer, uint32_t count) {
  const auto* in = static_cast<const char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = write(handle, in + done, size_t(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // A write of zero bytes would loop forever, so it is reported as EIO.
    if (n == 0) return Fail(EIO);
    done += uint32_t(n);
  }
  return true;
}

int64_t FileSeek(TFileHandle handle, int64_t offset, int origin) {
  // Any origin other than the end or current one seeks from the beginning.
  const int whence = origin == kSeekEnd ? SEEK_END : origin == kSeekCurrent ? SEEK_CUR : SEEK_SET;
  const off_t result = lseek(handle, off_t(offset), whence);
  return result < 0 ? FailValue(errno) : int64_t(result);
}

int64_t FileSize(TFileHandle handle) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return FailValue(errno);
  return int64_t(info.st_size);
}

bool FileTruncate(TFileHandle handle, int64_t size) {
  if (size < 0) return Fail(EINVAL);
  while (ftruncate(handle, off_t(size)) != 0) {
    if (errno != EINTR) return Fail(errno);
  }
  return true;
}

bool FileFlush(TFileHandle handle) {
  while (fsync(handle) != 0) {
    if (errno != EINTR) return Fail(errno);
  }
  return true;
}

bool FileLock(TFileHandle handle, int64_t offset, int64_t count) {
  return RangeLock(handle, offset, count, true);
}

bool FileUnlock(TFileHandle handle, int64_t offset, int64_t count) {
  return RangeLock(handle, offset, count, false);
}

bool FileModifiedTime(TFileHandle handle, int64_t& utcMilliseconds) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return Fail(errno);
  // Example: 5 seconds and 250000000 nanoseconds give 5250; parts below a millisecond are dropped.
  utcMilliseconds = int64_t(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
  return true;
}

bool FileIdentity(TFileHandle handle, TFileIdentity& identity) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return Fail(errno);
  identity.Device = uint64_t(info.st_dev);
  identity.Inode = uint64_t(info.st_ino);
  return true;
}

bool PathIdentity(const std::string& path, TFileIdentity& identity) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Fail(errno);
  identity.Device = uint64_t(info.st_dev);
  identity.Inode = uint64_t(info.st_ino);
  return true;
}

bool FileExists(const std::string& name) {
  struct stat info {};
  // stat follows links; folders and other non-regular files give false.
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileDelete(const std::string& name) {
  return unlink(name.c_str()) == 0 || Fail(errno);
}

bool CreatePrivateFile(const std::string& folder, const std::string& prefix,
                       const std::string& suffix, std::string& path) {
  path.clear();
  std::string name = folder;
  if (!name.empty() && name.back() != '/') name += '/';
  // Example: folder "/tmp", prefix "a" and suffix ".t" give "/tmp/aXXXXXX.t"; the suffix length
  // tells mkstemps where the six X's end.
  name += prefix + "XXXXXX" + suffix;
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  // mkstemps opens with O_CREAT | O_EXCL and mode 0600 (whatever the umask
  // allows less), retrying random names until one is free.
  const int fd = mkstemps(buffer.data(), int(suffix.size()));
  if (fd < 0) return Fail(errno);
  // fchmod sets exactly 0600 whatever the umask removed; on failure the new file is unlinked so
  // nothing is left behind.
  if (fchmod(fd, 0600) != 0) {
    const int error = errno;
    close(fd);
    unlink(buffer.data());
    return Fail(error);
  }
  close(fd);
  path = buffer.data();
  return true;
}

bool FileRename(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 || Fail(errno);
}

bool FileLink(const std::string& existing, const std::string& link) {
  return ::link(existing.c_str(), link.c_str()) == 0 || Fail(errno);
}

bool FileCopyPermissions(const std::string& model, TFileHandle handle) {
  struct stat info {};
  // A missing model is success and leaves the permissions alone; 07777 keeps the permission,
  // setuid, setgid and sticky bits and drops the file type.
  if (stat(model.c_str(), &info) != 0) return errno == ENOENT || Fail(errno);
  return fchmod(handle, info.st_mode & 07777) == 0 || Fail(errno);
}

bool FolderSync(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  int rc;
  do {
    rc = fsync(fd);
  } while (rc != 0 && errno == EINTR);
  // errno is saved before close can change it.
  const int error = errno;
  close(fd);
  // EINVAL and ENOTSUP from fsync mean the filesystem cannot sync a folder.
  if (rc != 0 && error != EINVAL && error != ENOTSUP) return Fail(error);
  return true;
}

}  // namespace platform
