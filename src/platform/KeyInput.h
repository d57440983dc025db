#pragma once
#include <QChar>
#include <QString>

// Synthetic keyboard input in the shape of the Windows calls: key-down and key-up events that
// carry a virtual-key code and a scan code, the keyboard layout's key for a character, and the
// title of the window in front.

// Virtual-key codes the program names.
namespace VK {
constexpr int Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17, Menu = 18;
constexpr int Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36;
constexpr int Left = 37, Up = 38, Right = 39, Down = 40, Snapshot = 42, Insert = 45, Delete = 46;
constexpr int Help = 47, Numpad0 = 96, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110;
constexpr int Divide = 111, F1 = 112, NumLock = 144, Scroll = 145;
// A character sent as itself instead of as a key: the scan code field carries its UTF-16 unit.
constexpr int Packet = 0xE7;
} // namespace VK

struct KeyStroke {
    bool down = true;
    int vk = 0;
    int scan = 0;
    bool operator==(const KeyStroke &o) const { return down == o.down && vk == o.vk && scan == o.scan; }
};

// Where synthetic key events go, and who is in front.
class KeySink {
public:
    virtual ~KeySink() = default;
    virtual void Send(const KeyStroke &stroke) = 0;
    // The title of the window in front; empty when there is none.
    virtual QString ForegroundTitle() const = 0;

    // The sink in force: the Qt one unless a test installed another. Not owned.
    static KeySink &Instance();
    static void SetInstance(KeySink *sink); // nullptr restores the Qt sink
};

// The German keyboard layout (German, Germany), as far as typing text needs it.
namespace GermanLayout {
struct Key {
    int vk = -1;           // -1: no key of the layout gives the character
    bool shift = false;
    bool altGr = false;    // Ctrl and Alt together
};
// The key and shift state that give the character (as VkKeyScan does).
Key KeyFor(QChar c);
// The scan code of a virtual key (as MapVirtualKey does); 0 when unknown.
int ScanCode(int vk);
// The character a key gives in a shift state; empty for keys that give none.
QString Text(int vk, bool shift, bool altGr);
} // namespace GermanLayout

// Posts the matching QKeyEvents to the focus widget of the active window, reading the characters
// through the German layout and the modifier keys held so far.
class QtKeySink : public KeySink {
public:
    void Send(const KeyStroke &stroke) override;
    QString ForegroundTitle() const override;

private:
    bool m_shift = false, m_ctrl = false, m_alt = false;
};
