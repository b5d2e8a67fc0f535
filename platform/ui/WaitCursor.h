#pragma once
// The wait cursor while a file is read or a long command runs; nested guards keep it up
// until the outermost one ends, also when the work leaves early.

class CursorService {
public:
    virtual ~CursorService() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

void InstallCursorService(CursorService* service);

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CursorService* service_;
};
