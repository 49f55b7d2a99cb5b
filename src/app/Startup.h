#pragma once
// Process start: the file types, the one App object and its menu handlers, then the
// event loop.
#include <string>

// Hands _Startup to the framework and runs the event loop; returns the exit status.
int _Main(int argc, char** argv);

// Hands `request` to the running Tallowfen, or makes this process the one that later
// starts hand theirs to. True when this process is to run; false when another took the
// request (status 0) or when neither could be had, which is said in an alert (status 1).
bool _BecomeTheInstance(const std::string& request, int* status);

// Runs once the framework is ready: file types, the App object, its menu handlers.
void _Startup();

// Makes the three file types of the program.
void _InitFileTypes();

// Makes the one App object with its menu bar.
void _NewAppInstance();
