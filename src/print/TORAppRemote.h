#pragma once
#include <QByteArray>
#include <QString>

class KeySink;

// Types into whatever window is in front, as a user at a German keyboard would: the print-to-file
// dialog of the PostScript printer is answered this way while the print call waits inside it.
class TORAppRemote {
public:
    explicit TORAppRemote(KeySink *sink = nullptr); // nullptr: the system's sink
    TORAppRemote(const TORAppRemote &) = delete;
    TORAppRemote &operator=(const TORAppRemote &) = delete;

    // Title of the window in front, as 8-bit text of at most 254 characters, trimmed; empty when
    // there is none.
    QString ForegroundTitle() const;
    // Types every character of the text as itself, with the keys and shift state the German
    // layout gives it (a file name may hold "~", "+", "%", "(" ... and is typed as written).
    // Characters the layout has no key for are sent as characters. False (nothing typed) for a
    // text of 1024 characters or more.
    bool TypeText(const QString &text);
    // Types a key sequence: "+", "^", "%" and "§" put Shift, Ctrl, Alt and AltGr on the next
    // character or on a group in "(...)" or "{...}", "{NAME}" and "{NAME n}" press named keys,
    // "~" is Enter. Nothing is typed for 1024 bytes or more. 8-bit text (Windows-1252).
    void TypeKeys(const QByteArray &keys);
    // Presses a named key ("ENTER", "TAB 3", "F5" ...), see the table in the source.
    void PressNamedKey(const QByteArray &name);

    // Upper bounds that keep a hostile sequence from typing for ever.
    static constexpr int MaxRepeat = 1000;
    static constexpr int MaxStrokes = 100000;
    static constexpr int MaxSleepSeconds = 60;

private:
    enum Modifier { Shift = 1, Ctrl = 2, Alt = 4 };
    void send(bool down, int vk, int scan);
    void tap(int vk);
    void typePlain(char c);
    void typeShifted(char c);
    int pressModifiers(int modifiers);   // presses those not held; returns the ones pressed
    void releaseModifiers(int modifiers);
    void typeSequence(const QByteArray &keys);
    void pressNamed(const QByteArray &name);

    KeySink *m_sink;
    int m_held = 0;       // modifiers held down by an enclosing group
    int m_strokes = 0;    // key events of the current top-level call
    int m_depth = 0;
};
