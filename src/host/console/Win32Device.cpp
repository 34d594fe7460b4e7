// The console seam on the Win32 console.
#include "host/console/Win32Device.h"

#include <tlhelp32.h>

#include <cstdio>

#include "host/console/Host.h"

namespace Console {

namespace {

// Set by the control handler's thread; the event wakes the host's wait.
volatile LONG ClosingRequested = 0;
HANDLE Wake = nullptr;

// How long the handler of a closing console waits for the program's own thread to hand the
// console back and end, before it ends the process itself (Windows ends it after some seconds).
constexpr DWORD CloseGraceMilliseconds = 2000;

// Takes the console's control events: Ctrl-C and Ctrl-Break as the break key, the window closed
// (or the session ending) as a hang-up. Runs in a thread of its own.
BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      Pc::BreakPending = 1;
      SetEvent(Wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      InterlockedExchange(&ClosingRequested, 1);
      SetEvent(Wake);
      Sleep(CloseGraceMilliseconds);
      ExitProcess(HangUpExitCode);
    default:
      return FALSE;
  }
}

// Opens one of the console's own devices for reading and writing.
HANDLE OpenConsoleDevice(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The console's COLORREF (0x00BBGGRR) of an 0xRRGGBB colour.
COLORREF ColourRefOf(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The 0xRRGGBB colour of a COLORREF.
std::uint32_t RgbOf(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// A KEY_EVENT_RECORD as the seam's key event.
KeyEvent KeyEventOf(const KEY_EVENT_RECORD& record) {
  KeyEvent key;
  key.Down = record.bKeyDown != 0;
  key.VirtualKey = record.wVirtualKeyCode;
  key.ScanCode = record.wVirtualScanCode;
  key.Character = static_cast<char16_t>(record.uChar.UnicodeChar);
  key.Modifiers = record.dwControlKeyState;
  key.Repeat = record.wRepeatCount;
  return key;
}

// True when the process that started this one is still there, and is older than this one (so
// not another that took its number since).
bool ParentStillThere() {
  const DWORD self = GetCurrentProcessId();
  DWORD parent = 0;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more != 0;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  }
  CloseHandle(snapshot);
  if (parent == 0) return false;
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, parent);
  if (process == nullptr) return false;
  FILETIME parentStart{};
  FILETIME selfStart{};
  FILETIME unused1{};
  FILETIME unused2{};
  FILETIME unused3{};
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  const bool times =
      GetProcessTimes(process, &parentStart, &unused1, &unused2, &unused3) != 0 &&
      GetProcessTimes(GetCurrentProcess(), &selfStart, &unused1, &unused2, &unused3) != 0;
  CloseHandle(process);
  return running && times && CompareFileTime(&parentStart, &selfStart) <= 0;
}

}  // namespace

bool Win32Device::Open() {
  input_ = OpenConsoleDevice(L"CONIN$");
  output_ = OpenConsoleDevice(L"CONOUT$");
  if (input_ == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE) return false;
  if (GetConsoleMode(input_, &inputMode_) == 0 || GetConsoleMode(output_, &outputMode_) == 0) {
    return false;
  }
  outputCodePage_ = GetConsoleOutputCP();
  GetConsoleCursorInfo(output_, &cursor_);
  Wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (Wake == nullptr || SetConsoleCtrlHandler(OnControlEvent, TRUE) == 0) return false;
  // Keys one at a time, unechoed, Ctrl-C among them (Ctrl-Break still comes as a control event),
  // and the buffer's size changes reported; QuickEdit and insert mode off (the extended flags say
  // that those two bits count), or a click would start a selection that holds the program's output
  // until it ends.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  return true;
}

void Win32Device::TellWithoutConsole(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  wchar_t text[256];
  if (MultiByteToWideChar(CP_UTF8, 0, message, -1, text, 256) == 0) return;
  MessageBoxW(nullptr, text, L"Zol #5", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

WindowArea Win32Device::Window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) {
    window_.Left = info.srWindow.Left;
    window_.Top = info.srWindow.Top;
    window_.Columns = info.srWindow.Right - info.srWindow.Left + 1;
    window_.Rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  }
  return window_;
}

bool Win32Device::EnableVirtualTerminal() {
  const DWORD mode = outputMode_ | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  if (SetConsoleMode(output_, mode) == 0) return false;
  SetConsoleOutputCP(CP_UTF8);
  return true;
}

bool Win32Device::WriteText(std::string_view bytes) {
  DWORD written = 0;
  return WriteFile(output_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) !=
             0 &&
         written == bytes.size();
}

bool Win32Device::WriteCells(const Cell* cells, int columns, int rows, int left, int top) {
  const int count = columns * rows;
  if (count <= 0 || count > 80 * 25) return true;
  for (int i = 0; i < count; i++) {
    cells_[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].Glyph);
    cells_[i].Attributes = cells[i].Attribute;
  }
  SMALL_RECT area{static_cast<SHORT>(left), static_cast<SHORT>(top),
                  static_cast<SHORT>(left + columns - 1), static_cast<SHORT>(top + rows - 1)};
  return WriteConsoleOutputW(output_, cells_,
                             COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                             COORD{0, 0}, &area) != 0;
}

void Win32Device::FillCells(Cell cell, int left, int top, int columns, int rows) {
  for (int row = top; row < top + rows; row++) {
    const COORD at{static_cast<SHORT>(left), static_cast<SHORT>(row)};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, static_cast<WCHAR>(cell.Glyph),
                                static_cast<DWORD>(columns), at, &done);
    FillConsoleOutputAttribute(output_, cell.Attribute, static_cast<DWORD>(columns), at, &done);
  }
}

void Win32Device::SetCursor(int column, int row, bool visible, int percent) {
  SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
  const CONSOLE_CURSOR_INFO shape{static_cast<DWORD>(percent), visible ? TRUE : FALSE};
  SetConsoleCursorInfo(output_, &shape);
}

bool Win32Device::ReadColours(std::uint32_t (&colours)[16]) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(output_, &info) == 0) return false;
  for (int i = 0; i < 16; i++) colours[i] = RgbOf(info.ColorTable[i]);
  return true;
}

bool Win32Device::WriteColours(const std::uint32_t (&colours)[16], WindowEdges edges) {
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(output_, &info) == 0) return false;
  for (int i = 0; i < 16; i++) info.ColorTable[i] = ColourRefOf(colours[i]);
  if (edges == WindowEdges::PastTheWindow) {
    info.srWindow.Right++;
    info.srWindow.Bottom++;
  }
  return SetConsoleScreenBufferInfoEx(output_, &info) != 0;
}

int Win32Device::ReadInput(InputEvent* events, int capacity, int timeoutMilliseconds) {
  const HANDLE waited[2] = {input_, Wake};
  const DWORD result = WaitForMultipleObjects(
      2, waited, FALSE,
      timeoutMilliseconds < 0 ? INFINITE : static_cast<DWORD>(timeoutMilliseconds));
  if (result == WAIT_OBJECT_0 + 1) {
    ResetEvent(Wake);
    return 0;
  }
  if (result == WAIT_TIMEOUT) return 0;
  if (result != WAIT_OBJECT_0) return -1;
  DWORD waiting = 0;
  if (GetNumberOfConsoleInputEvents(input_, &waiting) == 0) return -1;
  if (waiting == 0) return 0;
  INPUT_RECORD records[64];
  const DWORD wanted = static_cast<DWORD>(capacity < 64 ? capacity : 64);
  DWORD read = 0;
  if (ReadConsoleInputW(input_, records, wanted, &read) == 0) return -1;
  for (DWORD i = 0; i < read; i++) {
    InputEvent& event = events[i];
    event = InputEvent{};
    if (records[i].EventType == KEY_EVENT) {
      event.Type = InputEvent::Key;
      event.Keystroke = KeyEventOf(records[i].Event.KeyEvent);
    } else if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
      event.Type = InputEvent::Resized;
    }
  }
  return static_cast<int>(read);
}

bool Win32Device::Closing() {
  return InterlockedCompareExchange(&ClosingRequested, 0, 0) != 0;
}

bool Win32Device::ClosesWithProgram() {
  DWORD processes[4];
  return GetConsoleProcessList(processes, 4) == 1 && ParentStillThere();
}

void Win32Device::Beep() {
  DWORD written = 0;
  WriteConsoleW(output_, L"\a", 1, &written, nullptr);
}

void Win32Device::Restore() {
  SetConsoleCursorInfo(output_, &cursor_);
  SetConsoleMode(output_, outputMode_);
  // With the extended flags the saved QuickEdit and insert bits count again, as they were.
  SetConsoleMode(input_, inputMode_ | ENABLE_EXTENDED_FLAGS);
  if (outputCodePage_ != 0) SetConsoleOutputCP(outputCodePage_);
}

}  // namespace Console
