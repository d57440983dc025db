/*
 * Turns virtual-key strokes into Qt key events through a fixed table of the German layout. kKeys
 * holds the keys that type characters, with their plain, Shift and AltGr characters; kOtherKeys
 * holds the keys that type none. KeyFor, ScanCode and Text answer from these tables, and
 * QtKeySink::Send uses Text and qtKey to build each event. KeySink::Instance returns the sink
 * installed through SetInstance, or else a QtKeySink created on first use. Send keeps the Shift,
 * Ctrl and Alt state between calls, so strokes must arrive in the order of pressing.
 */
#include "platform/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
// Set by SetInstance and not owned, so it must stay alive while it is installed.
KeySink *g_sink = nullptr;

// One key of the German layout: what it gives plainly, with Shift and with AltGr (0: nothing or
// a dead key, which would wait for the next key instead of giving a character).
struct LayoutKey {
    int vk;
    int scan;
    char16_t plain, shifted, altGr;
};

const LayoutKey kKeys[] = {
    {'1', 0x02, u'1', u'!', 0}, {'2', 0x03, u'2', u'"', u'²'}, {'3', 0x04, u'3', u'§', u'³'},
    {'4', 0x05, u'4', u'$', 0}, {'5', 0x06, u'5', u'%', 0}, {'6', 0x07, u'6', u'&', 0},
    {'7', 0x08, u'7', u'/', u'{'}, {'8', 0x09, u'8', u'(', u'['}, {'9', 0x0A, u'9', u')', u']'},
    {'0', 0x0B, u'0', u'=', u'}'}, {0xDB, 0x0C, u'ß', u'?', u'\\'},
    {'Q', 0x10, u'q', u'Q', u'@'}, {'W', 0x11, u'w', u'W', 0}, {'E', 0x12, u'e', u'E', u'€'},
    {'R', 0x13, u'r', u'R', 0}, {'T', 0x14, u't', u'T', 0}, {'Z', 0x15, u'z', u'Z', 0},
    {'U', 0x16, u'u', u'U', 0}, {'I', 0x17, u'i', u'I', 0}, {'O', 0x18, u'o', u'O', 0},
    {'P', 0x19, u'p', u'P', 0}, {0xBA, 0x1A, u'ü', u'Ü', 0}, {0xBB, 0x1B, u'+', u'*', u'~'},
    {'A', 0x1E, u'a', u'A', 0}, {'S', 0x1F, u's', u'S', 0}, {'D', 0x20, u'd', u'D', 0},
    {'F', 0x21, u'f', u'F', 0}, {'G', 0x22, u'g', u'G', 0}, {'H', 0x23, u'h', u'H', 0},
    {'J', 0x24, u'j', u'J', 0}, {'K', 0x25, u'k', u'K', 0}, {'L', 0x26, u'l', u'L', 0},
    {0xC0, 0x27, u'ö', u'Ö', 0}, {0xDE, 0x28, u'ä', u'Ä', 0}, {0xDC, 0x29, 0, u'°', 0},
    {0xBF, 0x2B, u'#', u'\'', 0}, {0xE2, 0x56, u'<', u'>', u'|'},
    {'Y', 0x2C, u'y', u'Y', 0}, {'X', 0x2D, u'x', u'X', 0}, {'C', 0x2E, u'c', u'C', 0},
    {'V', 0x2F, u'v', u'V', 0}, {'B', 0x30, u'b', u'B', 0}, {'N', 0x31, u'n', u'N', 0},
    {'M', 0x32, u'm', u'M', u'µ'}, {0xBC, 0x33, u',', u';', 0}, {0xBE, 0x34, u'.', u':', 0},
    {0xBD, 0x35, u'-', u'_', 0}, {VK::Space, 0x39, u' ', u' ', 0},
};

// Scan codes of the keys that give no character.
struct OtherKey {
    int vk;
    int scan;
    Qt::Key qt;
};
const OtherKey kOtherKeys[] = {
    {3, 0x46, Qt::Key_Pause}, {VK::Back, 0x0E, Qt::Key_Backspace}, {VK::Tab, 0x0F, Qt::Key_Tab},
    {VK::Clear, 0x4C, Qt::Key_Clear}, {VK::Return, 0x1C, Qt::Key_Return}, {VK::Shift, 0x2A, Qt::Key_Shift},
    {VK::Control, 0x1D, Qt::Key_Control}, {VK::Menu, 0x38, Qt::Key_Alt}, {VK::Capital, 0x3A, Qt::Key_CapsLock},
    {VK::Escape, 0x01, Qt::Key_Escape}, {VK::Prior, 0x49, Qt::Key_PageUp}, {VK::Next, 0x51, Qt::Key_PageDown},
    {VK::End, 0x4F, Qt::Key_End}, {VK::Home, 0x47, Qt::Key_Home}, {VK::Left, 0x4B, Qt::Key_Left},
    {VK::Up, 0x48, Qt::Key_Up}, {VK::Right, 0x4D, Qt::Key_Right}, {VK::Down, 0x50, Qt::Key_Down},
    {VK::Snapshot, 0x54, Qt::Key_Print}, {VK::Insert, 0x52, Qt::Key_Insert}, {VK::Delete, 0x53, Qt::Key_Delete},
    {VK::Help, 0x00, Qt::Key_Help}, {VK::NumLock, 0x45, Qt::Key_NumLock}, {VK::Scroll, 0x46, Qt::Key_ScrollLock},
    {VK::Multiply, 0x37, Qt::Key_Asterisk}, {VK::Add, 0x4E, Qt::Key_Plus}, {VK::Subtract, 0x4A, Qt::Key_Minus},
    {VK::Decimal, 0x53, Qt::Key_Comma}, {VK::Divide, 0x35, Qt::Key_Slash},
};
const int kNumpadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// The first entry with this key, or nullptr when the key types nothing.
const LayoutKey *layoutKey(int vk)
{
    for (const LayoutKey &k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

// Checks kOtherKeys first, then F1 to F24 by offset (F5 is four past F1 and gives Qt::Key_F5),
// then numpad digits as Qt::Key_0 to Qt::Key_9. Anything else is Qt::Key_unknown.
Qt::Key qtKey(int vk)
{
    for (const OtherKey &k : kOtherKeys)
        if (k.vk == vk)
            return k.qt;
    if (vk >= VK::F1 && vk < VK::F1 + 24)
        return Qt::Key(Qt::Key_F1 + (vk - VK::F1));
    if (vk >= VK::Numpad0 && vk <= VK::Numpad0 + 9)
        return Qt::Key(Qt::Key_0 + (vk - VK::Numpad0));
    return Qt::Key_unknown;
}
} // namespace

KeySink &KeySink::Instance()
{
    // The Qt sink is built on the first call that finds no installed sink.
    if (g_sink)
        return *g_sink;
    static QtKeySink qt;
    return qt;
}

void KeySink::SetInstance(KeySink *sink) { g_sink = sink; }

namespace GermanLayout {

Key KeyFor(QChar c)
{
    Key key;
    // Needed because the table uses 0 for "no character": without this check, a null character
    // would match the first 0 entry.
    if (c.isNull())
        return key;
    // Table order decides, and within a key plain wins over Shift and Shift over AltGr. Space's
    // shifted character is also ' ', but its plain one matches first, so no Shift is asked for.
    for (const LayoutKey &k : kKeys) {
        if (k.plain == c.unicode())
            return {k.vk, false, false};
        if (k.shifted == c.unicode())
            return {k.vk, true, false};
        if (k.altGr == c.unicode())
            return {k.vk, false, true};
    }
    return key;
}

int ScanCode(int vk)
{
    // Layout keys first, then kOtherKeys; the first hit wins.
    if (const LayoutKey *k = layoutKey(vk))
        return k->scan;
    for (const OtherKey &k : kOtherKeys)
        if (k.vk == vk)
            return k.scan;
    // Function keys come in three runs: F1 to F10 count up from 0x3B (F3 gives 0x3D), F11 and F12
    // from 0x57, and F13 to F24 from 0x64.
    if (vk >= VK::F1 && vk < VK::F1 + 10)
        return 0x3B + (vk - VK::F1);
    if (vk == VK::F1 + 10 || vk == VK::F1 + 11)
        return 0x57 + (vk - VK::F1 - 10);
    if (vk >= VK::F1 + 12 && vk < VK::F1 + 24)
        return 0x64 + (vk - VK::F1 - 12);
    if (vk >= VK::Numpad0 && vk <= VK::Numpad0 + 9)
        return kNumpadScan[vk - VK::Numpad0];
    return 0;
}

QString Text(int vk, bool shift, bool altGr)
{
    // Numpad digits and operators give the same character in every shift state, and Decimal gives
    // a comma.
    if (vk >= VK::Numpad0 && vk <= VK::Numpad0 + 9)
        return QString(QChar('0' + (vk - VK::Numpad0)));
    switch (vk) {
    case VK::Multiply: return QStringLiteral("*");
    case VK::Add: return QStringLiteral("+");
    case VK::Subtract: return QStringLiteral("-");
    case VK::Decimal: return QStringLiteral(",");
    case VK::Divide: return QStringLiteral("/");
    default: break;
    }
    const LayoutKey *k = layoutKey(vk);
    if (!k)
        return QString();
    // AltGr wins over Shift. A 0 entry yields an empty text, so a dead key types nothing.
    const char16_t c = altGr ? k->altGr : shift ? k->shifted : k->plain;
    return c ? QString(QChar(c)) : QString();
}

} // namespace GermanLayout

void QtKeySink::Send(const KeyStroke &stroke)
{
    // The modifier state changes before the window check, so a stroke dropped for lack of a window
    // still counts. A Shift press therefore carries ShiftModifier, and its release does not.
    switch (stroke.vk) {
    case VK::Shift: m_shift = stroke.down; break;
    case VK::Control: m_ctrl = stroke.down; break;
    case VK::Menu: m_alt = stroke.down; break;
    default: break;
    }
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = QApplication::activeModalWidget();
    if (!window)
        return;
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;

    const bool altGr = m_ctrl && m_alt;
    QString text;
    Qt::Key key = Qt::Key_unknown;
    if (stroke.vk == VK::Packet) {
        // The scan field carries the UTF-16 unit. The key code is that unit in upper case, because
        // Qt's letter keys use upper-case codes: 'a' gives Qt::Key_A.
        text = QString(QChar(char16_t(stroke.scan)));
        key = Qt::Key(QChar(char16_t(stroke.scan)).toUpper().unicode());
    } else {
        // Ctrl alone turns a character key into a command; with Alt it is AltGr and types.
        if (!m_ctrl || altGr)
            text = GermanLayout::Text(stroke.vk, m_shift, altGr);
        const QString plain = GermanLayout::Text(stroke.vk, false, false);
        // The key comes from the unshifted character, so Shift+1 reports Qt::Key_1 with the text
        // "!". Keys without a single plain character go through qtKey.
        key = plain.size() == 1 ? Qt::Key(plain.at(0).toUpper().unicode()) : qtKey(stroke.vk);
        // Return is not in kKeys, so its text is set here, even while Ctrl is held.
        if (stroke.vk == VK::Return)
            text = QStringLiteral("\r");
    }

    Qt::KeyboardModifiers modifiers;
    if (altGr) {
        // AltGr gives characters: Qt sees it as a group switch, not as Ctrl and Alt.
        modifiers |= Qt::GroupSwitchModifier;
    } else {
        if (m_ctrl)
            modifiers |= Qt::ControlModifier;
        if (m_alt)
            modifiers |= Qt::AltModifier;
    }
    if (m_shift)
        modifiers |= Qt::ShiftModifier;
    // The event is posted, not sent: it is delivered by the event loop later, and Qt takes
    // ownership of it. The scan code and the virtual key travel with it as native values.
    QCoreApplication::postEvent(target, new QKeyEvent(stroke.down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                                      modifiers, quint32(stroke.scan), quint32(stroke.vk), 0, text));
}

// Uses the same window lookup as Send.
QString QtKeySink::ForegroundTitle() const
{
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = QApplication::activeModalWidget();
    return window ? window->windowTitle() : QString();
}
