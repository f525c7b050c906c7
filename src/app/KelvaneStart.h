#pragma once

namespace kvl {

// The whole start of the main program, from folders to the message loop.
int RunKelvane(int argc, char** argv);

} // namespace kvl
