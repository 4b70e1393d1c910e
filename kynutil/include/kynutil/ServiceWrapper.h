#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CommandLineArgs;
class ServiceApp;

// Runs a program of the code base in the console or as a service, and installs or removes it as a service,
// from its own command line. A service here is a systemd user unit that starts the program in the foreground
// with "-service"; it stops the program with SIGTERM.

// The options of the service command line, compared exactly.
struct ServiceOptions
{
    bool install = false;
    bool uninstall = false;
    bool service = false;
    bool autoStart = true;
    std::string account;
    // Held only while the command line is handled; never written to the unit file.
    std::string password;
    // Every other argument, joined by single spaces.
    std::string passThrough;
};

ServiceOptions ParseServiceOptions(const CommandLineArgs& args);
// -1 when the name or the app is missing, 0 after install and uninstall whatever happened, else see the
// service run. Messages go to output.
int32_t RunServiceCommandLine(const char16_t* name, ServiceApp* app, const CommandLineArgs& args,
                              std::FILE* output = stdout);
// The process's own arguments.
int32_t RunServiceCommandLine(const char16_t* name, ServiceApp* app);

void InstallService(const std::u16string& name, const std::string& arguments, bool autoStart,
                    const std::string& account, const std::string& password, std::FILE* output);
void UninstallService(const std::u16string& name, std::FILE* output);
// Runs app.Run(true) until it returns, turning SIGTERM or SIGINT into app.Stop(); with changeDirectory the
// executable's folder becomes the current folder first.
bool StartServiceDispatcher(const std::u16string& name, ServiceApp* app, bool changeDirectory,
                            std::FILE* output = stdout);
// The executable's full path up to and including its last "/"; false (with a message) when unknown.
bool GetModuleFolder(char* buffer, size_t size, std::FILE* output = stdout);
// The unit file a service of that name is installed as.
std::string GetServiceUnitPath(const std::u16string& name);
