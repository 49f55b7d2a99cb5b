#pragma once
// Process start: the file types, the one App object and its menu handlers, then the
// event loop.

// Hands _Startup to the framework and runs the event loop; returns the exit status.
int _Main(int argc, char** argv);

// Runs once the framework is ready: file types, the App object, its menu handlers.
void _Startup();

// Makes the three file types of the program.
void _InitFileTypes();

// Makes the one App object with its menu bar.
void _NewAppInstance();
