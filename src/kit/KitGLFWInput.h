#pragma once
// GLFW 3's input in the kit's terms: its key codes mapped to the game's (GLFW 2 numbering), and
// the callbacks that feed a window's keys, characters, mouse and wheel into a TKitInput.
struct GLFWwindow;
class TKitInput;

// The game's code of a GLFW 3 key, 0 for keys the game has no code for.
int KitKeyFromGLFW(int GLFWKey);

// Feeds the window's events into the input until DetachGLFWInput (or the window closes). Key
// repeats are dropped; a window that loses focus releases every key and button.
void AttachGLFWInput(GLFWwindow* Window, TKitInput& Input);
void DetachGLFWInput(GLFWwindow* Window);
