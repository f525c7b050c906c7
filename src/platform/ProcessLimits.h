#pragma once
// Limits of this process that a scan of a whole disk runs into.

namespace kvl {

// Lets the process hold as many open files as the system allows it: a walk
// holds one open folder per level, and its reading keeps the folders of the
// files it is about to read open.
void RaiseOpenFileLimit();

} // namespace kvl
