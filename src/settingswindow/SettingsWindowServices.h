#pragma once
// The program's service objects the settings window works with, handed over by the application.
// Each may be missing (nullptr) where the program has none; the window then does without it as
// each use says.
struct PickerState;
struct RaceSelection;
class ClassDatabaseOperation;
class ClassFormats;
class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;
class ErrorReporter;

struct SettingsWindowServices {
    ClassLog* log = nullptr;
    ClassSettings* settings = nullptr;
    ClassDatabaseOperation* database = nullptr;
    ClassFormats* formats = nullptr;
    const ClassRacesheetCheck* checker = nullptr;
    PickerState& pickerState; // the device pickers' state, shared with the main window
    const RaceSelection& race; // the report session's race selection
    ErrorReporter& errors; // the program's error handler: the errors the window and its pages catch
};
