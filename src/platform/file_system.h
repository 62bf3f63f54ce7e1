// The few file-system questions the converter asks: whether a name exists in
// the current directory, and whether two names denote the same file (so no
// output ever empties the input or another output of the run), also when
// one of them does not exist yet.
#pragma once

#include <string>

namespace orvin {

/// Device and inode of an existing file; `valid` is false when it does not exist.
struct FileIdentity {
  bool valid = false;
  unsigned long long device = 0;
  unsigned long long inode = 0;

  [[nodiscard]] bool operator==(const FileIdentity& other) const {
    return valid && other.valid && device == other.device && inode == other.inode;
  }
};

/// Where writing to a name lands: the directory that holds the file and the
/// file's own name in it; `directory` is not valid when that directory does
/// not exist.
struct FileLocation {
  FileIdentity directory;
  std::string name;

  [[nodiscard]] bool operator==(const FileLocation& other) const {
    return directory == other.directory && name == other.name;
  }
};

/// True when a file or directory of that name exists.
[[nodiscard]] bool FileExists(const std::string& path);
/// True when the name itself is a directory (a link to one is not).
[[nodiscard]] bool IsDirectory(const std::string& path);
/// Removes the name when it is a file or a link, never a directory; the file
/// a link points to, or that another hard link names, keeps its bytes.
void RemoveName(const std::string& path);
/// The identity of the named file, following links.
[[nodiscard]] FileIdentity IdentifyFile(const std::string& path);
/// The name that writing to `path` reaches: symbolic links followed, also to
/// a name that does not exist yet.
[[nodiscard]] std::string FollowLinks(std::string path);
/// The directory part of `path` with its slash ("" for a bare name).
[[nodiscard]] std::string DirectoryOf(const std::string& path);
/// Where writing to `path` lands (links followed).
[[nodiscard]] FileLocation LocateFile(const std::string& path);
/// True when the two names denote one file: the same device and inode when
/// both exist, else the same name in the same directory.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);
/// The identity of an open descriptor.
[[nodiscard]] FileIdentity IdentifyDescriptor(int fd);
/// Holds each of the descriptors 0, 1 and 2 that is closed with a descriptor
/// on which every read and write fails, so that no file the run opens takes
/// the place of a standard stream.
void ReserveStandardDescriptors();

}  // namespace orvin
