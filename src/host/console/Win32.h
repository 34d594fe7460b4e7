// <windows.h> for the console host's Win32 files: without the rarely used parts and the min and
// max macros, and without its SetCurrentDirectory macro, which would rename the DOS call of the
// same name (Dos::SetCurrentDirectory) in any file that also includes platform/Dos.h.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef SetCurrentDirectory
