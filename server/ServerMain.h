#pragma once
// The backend server's process: options, store, API, HTTP front, and a clean
// stop on SIGTERM or SIGINT.

namespace server {

// Runs the server with the command line's options until a stop signal;
// returns the process's exit code.
int RunServer(int argc, char** argv);

}  // namespace server
