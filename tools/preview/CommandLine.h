// nuxo-preview as a function: the words of the command line in, the exit
// code out, messages on the streams given. main() only adds the process's
// streams and whether stderr is a terminal; the tests call it directly.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace preview {

// `args` are the words after the program name. `showProgress`: draw the
// progress line on `err` while rendering.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress);

}  // namespace preview
