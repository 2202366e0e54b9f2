/*
 * Copies one stat result into FileFacts, making no system call of its own.
 */
#include "platform/posix_file_facts.h"

namespace tolvane {

namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kFile;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  if (S_ISLNK(mode)) return FileKind::kLink;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode)) return FileKind::kCharacterDevice;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  // Whatever passes none of the tests above counts as a socket.
  return FileKind::kSocket;
}

}  // namespace

FileFacts FactsOf(const struct stat& st) {
  FileFacts facts;
  facts.kind = KindOf(st.st_mode);
  // True only for a result of lstat, since stat has already followed the link.
  facts.is_link = S_ISLNK(st.st_mode);
  facts.is_directory = S_ISDIR(st.st_mode);
  facts.device = static_cast<uint64_t>(st.st_dev);
  facts.inode = static_cast<uint64_t>(st.st_ino);
  facts.owner = st.st_uid;
  facts.group = st.st_gid;
  // Drops the file type but keeps setuid, setgid and sticky with the permissions: 0100644 becomes
  // 0644.
  facts.mode = st.st_mode & 07777;
  facts.links = static_cast<uint64_t>(st.st_nlink);
  return facts;
}

}  // namespace tolvane
