#pragma once
// What a path names, in words a message can use, and the checks of the files
// the programs are told to read or write: an input must be a regular file; an
// output is written only to a regular file or a new name, through any links
// to their end, never to a device, a FIFO, a folder or a socket.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// The kind of a file in words: "a folder", "a FIFO", "a character device", ...
std::string KindOfFile(std::filesystem::file_type type);
// The missing name a chain of links at path ends in; nullopt when path is not
// such a link (no link, or one whose target exists).
std::optional<std::filesystem::path> MissingLinkTarget(const std::filesystem::path& path);
// The file to write for an output path: path itself, or the end of the links
// it is; it exists as a regular file or is a new name in an existing folder.
// nullopt with the reason (naming path) otherwise.
std::optional<std::filesystem::path> OutputFile(const std::filesystem::path& path, std::string& error);
// Whether path (links followed) is a regular file that can be opened for
// reading; false with the reason (naming path) otherwise. Nothing is opened
// that could block, such as a FIFO with no writer.
bool IsReadableFile(const std::filesystem::path& path, std::string& error);

// A file open for writing, closed when it goes.
using OutputStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
// Opens (truncates) the output file that path names (see OutputFile); an empty
// stream with the reason ("cannot write <what>: ...") when it cannot.
OutputStream OpenOutputFile(const std::filesystem::path& path, const std::string& what, std::string& error);

}  // namespace engine
