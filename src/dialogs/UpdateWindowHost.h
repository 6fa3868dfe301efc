#pragma once
// What the update window needs of the main window beyond DialogHost: hiding its update badge,
// and quitting the program for the installer without the closing question. The application
// installs the implementation at start-up; tests install their own.
class UpdateWindowHost {
public:
    virtual ~UpdateWindowHost() = default;
    // Hides the update badge, its label and the version canvas.
    virtual void hideUpdateBadge() = 0;
    // Sets the main window's exit flag and quits the program with exit code 0.
    virtual void quitForInstall() = 0;
};
