// The OpenGL window's procedure, the message pump and the polled input
// state: held keys, mouse drags and the mouse-driven view transform.
#include <algorithm>
#include <cstring>

#include "lumicore/lumicore.h"

namespace lumicore {

// Held-key table indexed by virtual-key code. GLWndProc writes it and SetGLKey reads it.
BOOL SetKey[KEY_TABLE_SIZE] = {};
bool LeftMouseDown = false;
bool RightMouseDown = false;
// While set, each mouse move re-centres the cursor and turns the offset into rotation. Any key
// release clears it.
bool MouseFree = false;
// XCoord and YCoord hold the left drag's last point, and ZCoord holds the right drag's. MouseMove
// measures each move from these.
int XCoord = 0;
int YCoord = 0;
int ZCoord = 0;
float XRot = 0;
float YRot = 0;
float Depth = 0;
// Scale applied to every rotation and depth change, stored by SetGLMouseMove.
int MSpeed = 0;
POINT MPos = {0, 0};
MSG Msg_ = {};
void (*CreateMouseMenu)() = nullptr;
WNDPROC GetInputCommand = nullptr;
char FileName[261] = {};
HWND AWnd = 0;
// Both tables are used from index 1; element 0 stays unused.
int StatusItem[MAX_STATUS_ITEMS + 1] = {};
int MaxStatusItem = 0;
int Edges[MAX_STATUS_ITEMS + 1] = {};

namespace {

// SetGLKey only tests for nonzero.
constexpr BOOL kHeld = ~BOOL(0);  // all bits set
// The status bar's control identifier.
constexpr UINT kStatusBarId = 30482;

LRESULT DefaultProcessing(HWND Window, UINT AMessage, WPARAM WParam, LPARAM LParam) {
  // When WParam is 0, the status bar is repainted along with the default handling.
  if (WParam == 0) UpdateWindow(HStatus);
  return DefWindowProcA(Window, AMessage, WParam, LParam);
}

void SetKeyState(WPARAM key, BOOL state) {
  // Key codes outside the table are ignored.
  if (key >= 0 && key < KEY_TABLE_SIZE) SetKey[key] = state;
}

void MouseMove(int x, int y) {
  if (LeftMouseDown) {
    // Half a degree per pixel, times MSpeed. With MSpeed 2, dragging 10 pixels down adds 10 to
    // XRot.
    XRot = float(XRot + (double(y - YCoord) / 2.0) * MSpeed);
    YRot = float(YRot + (double(x - XCoord) / 2.0) * MSpeed);
    XCoord = x;
    YCoord = y;
  }
  if (RightMouseDown && !MouseFree) {
    // A tenth of a unit per pixel, times MSpeed. Dragging down lowers Depth.
    Depth = float(Depth - (double(y - ZCoord) / 10.0) * MSpeed);
    ZCoord = y;
  }
  // Only while this window is in front, so the cursor is never pinned over other windows.
  if (MouseFree && GetForegroundWindow() == HWindow) {
    GetCursorPos(&MPos);
    const int cx = Width / 2, cy = Height / 2;
    // Because the cursor is re-centred on every move, the next offset is again measured from the
    // middle, at a hundredth of a degree per pixel.
    SetCursorPos(cx, cy);
    XRot = float(XRot + (double(MPos.x - cx) / 100.0) * MSpeed);
    YRot = float(YRot - (double(cy - MPos.y) / 100.0) * MSpeed);
    YRot = std::clamp(YRot, -60.0f, 60.0f);
  }
}

}  // namespace

LRESULT GLWndProc(HWND Window, UINT AMessage, WPARAM WParam, LPARAM LParam) {
  const int x = GET_X_LPARAM(LParam), y = GET_Y_LPARAM(LParam);
  switch (AMessage) {
    case WM_CREATE:
      Active = true;
      return 0;
    case WM_DESTROY:
      Active = false;
      PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      // The frame loop draws all the time: painting only validates.
      PAINTSTRUCT ps;
      BeginPaint(Window, &ps);
      UpdateWindow(HStatus);
      EndPaint(Window, &ps);
      return 0;
    }
    case WM_CONTEXTMENU:
      if (ShowMenuBar && CreateMouseMenu) CreateMouseMenu();
      break;
    case WM_KEYDOWN:
      if (WParam == VK_ESCAPE) {
        // Escape destroys the window at once, and the WM_DESTROY case posts the quit message.
        SendMessageA(HWindow, WM_DESTROY, 0, 0);
        return 0;
      }
      SetKeyState(WParam, kHeld);
      break;
    case WM_KEYUP:
      SetKeyState(WParam, 0);
      MouseFree = false;
      break;
    case WM_COMMAND:
      if (ShowMenuBar && GetInputCommand) GetInputCommand(Window, AMessage, WParam, LParam);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(x, y);
      break;
    case WM_LBUTTONDOWN:
      // Any earlier capture is dropped and HWindow takes the capture, so the drag keeps reporting
      // outside the window.
      ReleaseCapture();
      SetCapture(HWindow);
      LeftMouseDown = true;
      XCoord = x;
      YCoord = y;
      break;
    case WM_LBUTTONUP:
      ReleaseCapture();
      LeftMouseDown = false;
      XCoord = 0;
      YCoord = 0;
      break;
    case WM_RBUTTONDOWN:
      ReleaseCapture();
      SetCapture(HWindow);
      RightMouseDown = true;
      ZCoord = y;
      break;
    case WM_RBUTTONUP:
      ReleaseCapture();
      RightMouseDown = false;
      break;
    default:
      break;
  }
  return DefaultProcessing(Window, AMessage, WParam, LParam);
}

void SetGLMsg() {
  // Handles at most one message per call and never blocks, so the frame loop keeps running when
  // the queue is empty.
  if (PeekMessageA(&Msg_, 0, 0, 0, PM_NOREMOVE)) {
    GetMessageA(&Msg_, 0, 0, 0);
    TranslateMessage(&Msg_);
    DispatchMessageA(&Msg_);
  }
}

// The cast keeps characters above 127 from becoming negative indices.
bool SetGLKey(char Key) { return SetKey[static_cast<unsigned char>(Key)] != 0; }

// Multiplies the current matrix by a translation along the chosen axis and two rotations, so it
// belongs after the view is loaded. An unknown mode only stores the speed.
void SetGLMouseMove(int XYZ, int Speed) {
  MSpeed = Speed;
  switch (XYZ) {
    case GL_M0:
      glTranslatef(0, 0, -Depth);
      glRotatef(XRot, 1, 0, 0);
      glRotatef(YRot, 0, 1, 0);
      break;
    case GL_MX:
      glTranslatef(0, -Depth, 0);
      glRotatef(XRot, 1, 0, 0);
      glRotatef(YRot, 0, 0, 1);
      break;
    case GL_MY:
      glTranslatef(-Depth, 0, 0);
      glRotatef(XRot, 0, 0, -1);
      glRotatef(YRot, 0, 1, 0);
      break;
    case GL_MZ:
      glTranslatef(0, 0, -Depth);
      glRotatef(XRot, 0, 1, 0);
      glRotatef(YRot, 1, 0, 0);
      break;
    default:
      break;
  }
}

HWND CreateStatusBar(HWND Parent) {
  std::strcpy(FileName, "Percorso file");
  AWnd = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, FileName, Parent, kStatusBarId);
  if (AWnd != 0) {
    // The edge tables hold 20 parts.
    const int parts = std::clamp(MaxStatusItem, 1, MAX_STATUS_ITEMS);
    // Copies the configured right edges into the array that SB_SETPARTS receives.
    for (int i = 1; i <= parts; ++i) Edges[i] = StatusItem[i];
    SendMessageA(AWnd, SB_SETPARTS, parts, reinterpret_cast<LPARAM>(&Edges[1]));
    // The bar keeps its strip: the GL window's drawing area ends above it.
    RECT client{}, strip{};
    // Only for the GL window: its drawing height becomes the client height minus the bar's height,
    // and never less than 1.
    if (Parent == HWindow && GetClientRect(Parent, &client) && GetClientRect(AWnd, &strip))
      Height = std::max(1, int(client.bottom - strip.bottom));
  }
  return AWnd;
}

}  // namespace lumicore
