#pragma once
// The system's font configuration, loaded on a thread of its own while the
// program connects to the display. Under fontconfig (Linux and its kin) the
// first text laid out otherwise waits for it to read its sixty-odd files,
// some 10 ms; elsewhere there is nothing to load ahead.

#include <thread>

class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    // Returns once the configuration is loaded, so Qt's first look at the
    // fonts finds it ready instead of loading it a second time.
    void Wait();

private:
    std::thread Loader;
};
