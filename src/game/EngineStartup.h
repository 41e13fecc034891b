#pragma once
// Creates the engine's parts in the program's start-up order, wires them into the game host
// (GameHost.h) and frees them in reverse. Programs (editor, game, tools) call StartEngine once
// before using the engine and StopEngine at exit; test binaries do the same from a test environment.
void StartEngine();
void StopEngine();
