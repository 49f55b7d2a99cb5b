#pragma once
// For the top of a worker's body: the exception being handled gets the body's location
// tag and is reported through Globals::HandleError on the GUI thread, where its
// bug-report window can be shown; the worker waits until the report is done. Call it
// inside a catch block only.
void ReportOnMain(const char* tag);
