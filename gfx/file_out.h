// file_out - output files that are never left half written: the bytes go to a new file
// beside the target, and only a complete, flushed file is renamed onto the target's name.
// Used for the PNG screenshots here and for every other file the program writes.
//
// While such a new file exists its name is held in a small table that a signal handler may
// read (remove_partial_files), so that a run ended by a signal leaves no partial file behind.
#pragma once

#include <string>
#include <string_view>

namespace gfx {

// Why `path` cannot receive an output file, or "" when it can: its folder must exist, what
// is at `path` (a symbolic link is followed) must be nothing or a regular file (devices,
// pipes and folders are refused: a new file would replace them), and the new file beside it
// must be possible: it is made and removed here, under the name it will have, so that a
// name too long, a folder that takes no files (/proc, a read-only file system) or a missing
// permission are found now, not after the work.
std::string output_path_problem(const std::string& path);

// Writes `data` as the file `path`. On any failure (checked at every write, the flush to
// disk and the rename) the new file is removed, what was at `path` is untouched, and false
// comes back with the reason in `why`. A symbolic link at `path` is kept: its target is
// replaced. A replaced file keeps its permissions.
bool write_file_replacing(const std::string& path, std::string_view data, std::string& why);

// Removes every new output file that exists at this moment (one being written). Only
// async-signal-safe calls: for a signal handler, or an end of the process that skips the
// writers' own clean-up.
void remove_partial_files() noexcept;

}  // namespace gfx
