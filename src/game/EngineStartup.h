#pragma once
// Creates the engine's global objects in the program's start-up order and frees them in reverse.
// Programs (editor, tools) call StartEngine once before using the engine and StopEngine at exit;
// test binaries do the same from a test environment.
void StartEngine();
void StopEngine();
