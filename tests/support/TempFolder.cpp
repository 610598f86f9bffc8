/*
 * Supplies the process id that keeps concurrent runs' temporary folders apart.
 */
#include "tests/support/TempFolder.h"

#ifdef _WIN32
#include <process.h>
long testsupport::TempFolder::Pid() { return _getpid(); }
#else
#include <unistd.h>
long testsupport::TempFolder::Pid() { return ::getpid(); }
#endif
