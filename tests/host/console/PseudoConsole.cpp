// The built program in a pseudo console, read back and typed into.
// The pseudo console's calls are Windows 10's; mingw-w64 declares them for that version.
#define NTDDI_VERSION 0x0A000006
#include "host/console/PseudoConsole.h"

#include "host/console/Win32.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "shell/Edition.h"

namespace ConsoleTest {

namespace {

// Closes a handle if it is one.
void CloseIfOpen(void*& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

// Opens one of the attached console's devices.
HANDLE OpenConsoleDevice(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

TypedKey KeyNamed(const std::string& name) {
  constexpr unsigned long Enhanced = ENHANCED_KEY;
  if (name == "Up") return {VK_UP, 0x48, 0, Enhanced};
  if (name == "Down") return {VK_DOWN, 0x50, 0, Enhanced};
  if (name == "PgUp") return {VK_PRIOR, 0x49, 0, Enhanced};
  if (name == "PgDn") return {VK_NEXT, 0x51, 0, Enhanced};
  if (name == "Home") return {VK_HOME, 0x47, 0, Enhanced};
  if (name == "End") return {VK_END, 0x4F, 0, Enhanced};
  if (name == "Enter") return {VK_RETURN, 0x1C, L'\r', 0};
  if (name == "Esc") return {VK_ESCAPE, 0x01, 0x1B, 0};
  const wchar_t c = static_cast<wchar_t>(name.empty() ? ' ' : name[0]);
  const SHORT key = VkKeyScanW(c);
  return {static_cast<unsigned short>(key & 0xFF),
          static_cast<unsigned short>(MapVirtualKeyW(key & 0xFF, MAPVK_VK_TO_VSC)), c, 0};
}

ConsoleSession::ConsoleSession(const std::string& folder, int columns, int rows) {
  HANDLE inputRead = nullptr;
  HANDLE outputWrite = nullptr;
  HANDLE inputWrite = nullptr;
  HANDLE outputRead = nullptr;
  if (CreatePipe(&inputRead, &inputWrite, nullptr, 0) == 0) return;
  if (CreatePipe(&outputRead, &outputWrite, nullptr, 0) == 0) return;
  input_ = inputWrite;
  output_ = outputRead;
  HPCON console = nullptr;
  const HRESULT made =
      CreatePseudoConsole(COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, inputRead,
                          outputWrite, 0, &console);
  CloseHandle(inputRead);
  CloseHandle(outputWrite);
  if (FAILED(made)) return;
  console_ = console;
  // The console's output must be read, or it stops when the pipe is full.
  drain_ = std::thread([pipe = output_] {
    char bytes[4096];
    DWORD got = 0;
    while (ReadFile(pipe, bytes, sizeof bytes, &got, nullptr) != 0 && got > 0) {
    }
  });

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> list(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
  if (InitializeProcThreadAttributeList(attributes, 1, 0, &size) == 0) return;
  UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console,
                            sizeof console, nullptr, nullptr);
  STARTUPINFOEXW start{};
  start.StartupInfo.cb = sizeof start;
  start.lpAttributeList = attributes;
  const std::wstring directory(folder.begin(), folder.end());
  std::wstring command =
      L"\"" + directory + L"\\" +
      std::wstring(ExecutableName, ExecutableName + std::strlen(ExecutableName)) + L"\"";
  PROCESS_INFORMATION started{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                     nullptr, directory.c_str(), &start.StartupInfo, &started) != 0) {
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    processId_ = started.dwProcessId;
  }
  DeleteProcThreadAttributeList(attributes);
}

ConsoleSession::~ConsoleSession() {
  Detach();
  if (process_ != nullptr && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
  CloseIfOpen(process_);
  Close();
  CloseIfOpen(input_);
  // The thread ends when the console's end closes the pipe, which may come later than this: it
  // is left to end by itself, with its end of the pipe.
  if (drain_.joinable()) drain_.detach();
}

bool ConsoleSession::Attach() {
  Detach();
  FreeConsole();
  // The program's own console, for as long as it takes to start.
  for (int attempt = 0; attempt < 100; attempt++) {
    if (AttachConsole(processId_) != 0) {
      SetConsoleCtrlHandler(nullptr, TRUE);  // this test ignores the Ctrl-C it sends
      screen_ = OpenConsoleDevice(L"CONOUT$");
      keyboard_ = OpenConsoleDevice(L"CONIN$");
      return screen_ != INVALID_HANDLE_VALUE && keyboard_ != INVALID_HANDLE_VALUE;
    }
    Sleep(20);
  }
  return false;
}

void ConsoleSession::Detach() {
  if (screen_ == nullptr && keyboard_ == nullptr) return;
  CloseIfOpen(screen_);
  CloseIfOpen(keyboard_);
  FreeConsole();
}

bool ConsoleSession::ReadScreen(Console::Cell (&cells)[25][80]) {
  // A console smaller than 80x25 gives what it has; the rest reads as blanks.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(screen_, &info) == 0) return false;
  const int columns = info.dwSize.X < 80 ? info.dwSize.X : 80;
  const int rows = info.dwSize.Y < 25 ? info.dwSize.Y : 25;
  CHAR_INFO read[25][80] = {};
  SMALL_RECT area{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  if (ReadConsoleOutputW(screen_, &read[0][0], COORD{80, 25}, COORD{0, 0}, &area) == 0) {
    return false;
  }
  for (int row = 0; row < 25; row++) {
    for (int column = 0; column < 80; column++) {
      if (row >= rows || column >= columns) read[row][column].Char.UnicodeChar = L' ';
      cells[row][column] = Console::Cell{static_cast<char16_t>(read[row][column].Char.UnicodeChar),
                                         read[row][column].Attributes};
    }
  }
  return true;
}

bool ConsoleSession::Type(const TypedKey& key) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; i++) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
    event.bKeyDown = i == 0 ? TRUE : FALSE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = key.VirtualKey;
    event.wVirtualScanCode = key.ScanCode;
    event.uChar.UnicodeChar = key.Character;
    event.dwControlKeyState = key.Modifiers;
  }
  DWORD written = 0;
  return WriteConsoleInputW(keyboard_, records, 2, &written) != 0 && written == 2;
}

bool ConsoleSession::SendBytes(const std::string& bytes) {
  DWORD written = 0;
  return WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
}

bool ConsoleSession::Resize(int columns, int rows) {
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  if (SUCCEEDED(ResizePseudoConsole(static_cast<HPCON>(console_), size))) return true;
  // Wine's pseudo console takes no new size: the buffer and its window are made larger from
  // inside, as a person dragging the window's edge makes them.
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  return SetConsoleScreenBufferSize(screen_, size) != 0 &&
         SetConsoleWindowInfo(screen_, TRUE, &window) != 0;
}

bool ConsoleSession::InputMode(unsigned long& mode) {
  DWORD read = 0;
  if (GetConsoleMode(keyboard_, &read) == 0) return false;
  mode = read;
  return true;
}

bool ConsoleSession::ColourTable(unsigned long (&colours)[16]) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(screen_, &info) == 0) return false;
  for (int i = 0; i < 16; i++) colours[i] = info.ColorTable[i];
  return true;
}

void ConsoleSession::Close() {
  if (console_ == nullptr) return;
  ClosePseudoConsole(static_cast<HPCON>(console_));
  console_ = nullptr;
}

int ConsoleSession::WaitForExit(int milliseconds) {
  if (process_ == nullptr) return -1;
  if (WaitForSingleObject(process_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

}  // namespace ConsoleTest
