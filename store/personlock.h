#pragma once
// One writer at a time for a person's files. Every write of them (the window's save, an
// import, a re-split, a restore, the rules file) holds the person's lock from reading what is
// on disk until the new file is renamed into place, so two copies of the program that save
// at once never lose one of the saves: the second waits for the first, a few seconds at
// most, and then works on the file the first wrote, or gives up with a sentence.
//
// The lock is an advisory lock (flock) on an empty file beside the data files,
// "pel_vik3.lock", which is never removed while the program runs; removing it by hand is
// noticed. A folder that cannot lock (a network or synced folder that does not honour locks)
// is written without one: the check that a file has not changed on disk since it was read
// still stops a save there.

#include <QString>

namespace store {

// How long a writer waits for another one to finish before it gives up.
inline constexpr int kLockWaitMs = 5000;

// "pel_vik3.lock" for person 3; the person must lie in 0..9.
QString LockFileName(int person);

class PersonLock {
public:
    // Takes the lock of `person`'s files in `dataFolder`, waiting at most `waitMs` for
    // another copy of the program to let it go. The same process may take it again while
    // holding it (a command holds it around the book's save, which takes it too); it is let
    // go when the last holder ends. An empty folder is no folder: there is nothing to lock,
    // and the save itself refuses.
    PersonLock(const QString& dataFolder, int person, int waitMs = kLockWaitMs);
    ~PersonLock();
    PersonLock(const PersonLock&) = delete;
    PersonLock& operator=(const PersonLock&) = delete;

    bool Held() const { return problem_.isEmpty(); }
    // Why the lock could not be had, as the start of a sentence ("Person 3:s filer sparas
    // just nu av en annan körning av programmet, som inte blev klar på 5 sekunder (låsfilen
    // …/pel_vik3.lock)"); empty when held.
    const QString& Problem() const { return problem_; }

private:
    QString path_; // the lock file, when this holder counts in the process's table
    QString problem_;
};

} // namespace store
