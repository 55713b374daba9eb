#pragma once
// The one main() of the screenshot programs: each program supplies what it
// takes and what it does as kProgram, and this starts the toolkit the way
// the program needs it before running it.
namespace quenth::screenshots {

struct Program {
    enum class Start {
        Widgets,     // a plain widget application
        WebEngine,   // the map's browser: no sandbox, GL contexts shared with the widgets
        TileScheme,  // the quenth-tile URL scheme registered before the application
    };
    Start start = Start::Widgets;
    // The line on standard error when the arguments do not fit; "%s" is the
    // program as it was called.
    const char* usage = "";
    // Whether the arguments fit; nullptr: an output is given.
    bool (*argumentsFit)(int argc, char** argv) = nullptr;
    // Runs once the application object is made; the exit status.
    int (*run)(int argc, char** argv) = nullptr;
};

// Defined by each program.
extern const Program kProgram;

}  // namespace quenth::screenshots
