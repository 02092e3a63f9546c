#pragma once
// A device in front of another that passes a given number of bytes through and then fails
// the way real storage does: a full disk takes part of a write and reports no error; an I/O
// error reports -1 after part of the data went down.

#include <QIODevice>

#include <algorithm>

class FailingDevice : public QIODevice {
public:
    enum class Failure {
        Short, // a write or read that does not fit gives the count that fit, then 0
        Error, // a write or read that does not fit moves what fits, then gives -1
    };

    FailingDevice(QIODevice& inner, qint64 budget, Failure failure)
        : inner_(inner), budget_(budget), failure_(failure) {
        QIODevice::open(inner.openMode() | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        return Pass(maxSize, [&](qint64 n) { return inner_.read(data, n); });
    }
    qint64 writeData(const char* data, qint64 maxSize) override {
        return Pass(maxSize, [&](qint64 n) { return inner_.write(data, n); });
    }

private:
    template <typename Move> qint64 Pass(qint64 wanted, Move move) {
        const qint64 n = std::min(wanted, budget_);
        const qint64 moved = n > 0 ? move(n) : 0;
        if (moved < 0)
            return -1;
        budget_ -= moved;
        if (moved < wanted && failure_ == Failure::Error) {
            setErrorString(QStringLiteral("injected I/O error"));
            return -1;
        }
        return moved;
    }

    QIODevice& inner_;
    qint64 budget_;
    Failure failure_;
};

// A device in front of another that counts the bytes read through it.
class CountingDevice : public QIODevice {
public:
    CountingDevice(QIODevice& inner, qint64& count) : inner_(inner), count_(count) {
        QIODevice::open(inner.openMode() | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = inner_.read(data, maxSize);
        count_ += std::max<qint64>(n, 0);
        return n;
    }
    qint64 writeData(const char* data, qint64 maxSize) override {
        return inner_.write(data, maxSize);
    }

private:
    QIODevice& inner_;
    qint64& count_;
};
