/*
 * Translates the events of a GLFW window into calls on a TKitInput. AttachGLFWInput stores the
 * input's address in the window's user pointer and installs the callbacks; each callback fetches
 * it back through InputOf and passes its event on, keys going through KitKeyFromGLFW first. The
 * window holds a bare pointer, so the input has to stay alive until DetachGLFWInput or the
 * window's end.
 */
#include "KitGLFWInput.h"

#include <cmath>

#include <GLFW/glfw3.h>

#include "KitInput.h"

namespace {
// A key is translated by its distance from First: GLFW_KEY_KP_3 lies 3 past GLFW_KEY_KP_0, so it
// becomes KitKey::KP0 + 3.
struct TKeyRange {
  int First, Last;  // GLFW 3 codes
  int Kit;          // the game's code of First
};
// Consecutive runs that map onto consecutive codes.
constexpr TKeyRange KeyRanges[] = {
    {GLFW_KEY_F1, GLFW_KEY_F25, KitKey::F1},
    {GLFW_KEY_KP_0, GLFW_KEY_KP_9, KitKey::KP0},
};
struct TKeyPair {
  int GLFW, Kit;
};
constexpr TKeyPair KeyPairs[] = {
    {GLFW_KEY_ESCAPE, KitKey::Escape},       {GLFW_KEY_UP, KitKey::Up},
    {GLFW_KEY_DOWN, KitKey::Down},           {GLFW_KEY_LEFT, KitKey::Left},
    {GLFW_KEY_RIGHT, KitKey::Right},         {GLFW_KEY_LEFT_SHIFT, KitKey::LeftShift},
    {GLFW_KEY_RIGHT_SHIFT, KitKey::RightShift}, {GLFW_KEY_LEFT_CONTROL, KitKey::LeftCtrl},
    {GLFW_KEY_RIGHT_CONTROL, KitKey::RightCtrl}, {GLFW_KEY_LEFT_ALT, KitKey::LeftAlt},
    {GLFW_KEY_RIGHT_ALT, KitKey::RightAlt},  {GLFW_KEY_TAB, KitKey::Tab},
    {GLFW_KEY_ENTER, KitKey::Enter},         {GLFW_KEY_BACKSPACE, KitKey::Backspace},
    {GLFW_KEY_INSERT, KitKey::Insert},       {GLFW_KEY_DELETE, KitKey::Delete},
    {GLFW_KEY_PAGE_UP, KitKey::PageUp},      {GLFW_KEY_PAGE_DOWN, KitKey::PageDown},
    {GLFW_KEY_HOME, KitKey::Home},           {GLFW_KEY_END, KitKey::End},
    {GLFW_KEY_KP_ENTER, KitKey::KPEnter},
};

// The cast is unchecked: while attached, the window's user pointer must hold nothing but a
// TKitInput. It is null after detaching, hence the null tests in the callbacks.
TKitInput* InputOf(GLFWwindow* Window) { return static_cast<TKitInput*>(glfwGetWindowUserPointer(Window)); }

void OnKey(GLFWwindow* Window, int Key, int, int Action, int) {
  TKitInput* input = InputOf(Window);
  const int code = KitKeyFromGLFW(Key);
  if (!input || code == 0 || Action == GLFW_REPEAT) return;
  if (Action == GLFW_PRESS)
    input->PressKey(code);
  else
    input->ReleaseKey(code);
}

void OnChar(GLFWwindow* Window, unsigned int Codepoint) {
  if (TKitInput* input = InputOf(Window)) input->TypeCharacter(Codepoint);
}

void OnCursor(GLFWwindow* Window, double X, double Y) {
  // Floor, not a plain cast: a cursor at -0.5, just left of the window, becomes -1 and stays
  // outside, where a cast would give column 0.
  if (TKitInput* input = InputOf(Window)) input->MoveMouse(int(std::floor(X)), int(std::floor(Y)));
}

void OnButton(GLFWwindow* Window, int Button, int Action, int) {
  TKitInput* input = InputOf(Window);
  if (!input) return;
  // GLFW numbers left 0, right 1, middle 2, as the game does.
  if (Action == GLFW_PRESS)
    input->PressButton(Button);
  else
    input->ReleaseButton(Button);
}

void OnScroll(GLFWwindow* Window, double, double Y) {
  // Touchpads report fractions: whole steps only, the rest carried to the next event.
  static double carried = 0;
  TKitInput* input = InputOf(Window);
  if (!input) return;
  // Three events of 0.4 add up to 1.2: the third turns the wheel one step and leaves 0.2. Trunc
  // rounds towards zero, so scrolling the other way works alike.
  carried += Y;
  const int steps = int(std::trunc(carried));
  carried -= steps;
  if (steps != 0) input->TurnWheel(steps);
}

void OnFocus(GLFWwindow* Window, int Focused) {
  if (TKitInput* input = InputOf(Window); input && !Focused) input->ReleaseAll();
}
}  // namespace

int KitKeyFromGLFW(int GLFWKey) {
  if (GLFWKey == GLFW_KEY_SPACE) return KitKey::Space;
  if (GLFWKey >= GLFW_KEY_A && GLFWKey <= GLFW_KEY_Z) return GLFWKey;  // upper-case codes in both
  if (GLFWKey >= GLFW_KEY_0 && GLFWKey <= GLFW_KEY_9) return GLFWKey;
  // GLFW's codes for keys without a character start at 256, so this test takes none of those
  // looked up in the tables below.
  if (GLFWKey > GLFW_KEY_SPACE && GLFWKey < 128) return GLFWKey;  // the other printable keys by character
  for (const TKeyRange& range : KeyRanges)
    if (GLFWKey >= range.First && GLFWKey <= range.Last) return range.Kit + (GLFWKey - range.First);
  for (const TKeyPair& pair : KeyPairs)
    if (GLFWKey == pair.GLFW) return pair.Kit;
  return 0;
}

void AttachGLFWInput(GLFWwindow* Window, TKitInput& Input) {
  glfwSetWindowUserPointer(Window, &Input);
  glfwSetKeyCallback(Window, OnKey);
  glfwSetCharCallback(Window, OnChar);
  glfwSetCursorPosCallback(Window, OnCursor);
  glfwSetMouseButtonCallback(Window, OnButton);
  glfwSetScrollCallback(Window, OnScroll);
  glfwSetWindowFocusCallback(Window, OnFocus);
}

// GLFW needs a live window here, so detach before the window is destroyed.
void DetachGLFWInput(GLFWwindow* Window) {
  glfwSetKeyCallback(Window, nullptr);
  glfwSetCharCallback(Window, nullptr);
  glfwSetCursorPosCallback(Window, nullptr);
  glfwSetMouseButtonCallback(Window, nullptr);
  glfwSetScrollCallback(Window, nullptr);
  glfwSetWindowFocusCallback(Window, nullptr);
  glfwSetWindowUserPointer(Window, nullptr);
}
