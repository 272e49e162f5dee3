/*
 * Checks the COM layer from its text buffers up to object creation: BSTR and GUID conversion,
 * editing of registry text files, and the runtime calls that look classes up there. The editor
 * tests hand over a path in a temporary directory and read the result back both as raw bytes and
 * through MvRegistryFile. The runtime tests share a fixture that points PAGINOR_REGISTRY at a file
 * of their own. Initialisation is counted per thread, so these tests balance their CoInitialize
 * calls to leave the thread as they found it.
 */
#include "MvComBase.h"
#include "MvComRuntime.h"
#include "MvComString.h"
#include "MvRegistryEditor.h"
#include "MvRegistryFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

// Gives an empty array both for an empty file and for one that can't be opened.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion here leaves only this helper, not the test that called it. The file is closed
// on return, so the bytes are there for the next reader.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ComStringTest, LengthPrefixedBuffers)
{
    BSTR text = SysAllocString(u"Grüße");
    ASSERT_NE(text, nullptr);
    // The length counts UTF-16 units: five here, although the same word takes seven bytes in
    // UTF-8.
    EXPECT_EQ(SysStringLen(text), 5u);
    EXPECT_EQ(text[5], u'\0');
    EXPECT_EQ(BstrToQString(text), QStringLiteral("Grüße"));
    SysFreeString(text);

    // An embedded zero counts: the length is the prefix, not the terminator.
    BSTR withZero = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(withZero), 3u);
    EXPECT_EQ(BstrToQString(withZero).size(), 3);
    SysFreeString(withZero);

    // A null QString still gives an allocated, empty BSTR, whereas SysAllocString returns null for
    // a null pointer.
    BSTR empty = QStringToBstr(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    // A null BSTR reads as empty everywhere.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(BstrToQString(nullptr).isEmpty());
    SysFreeString(nullptr);
}

TEST(ComGuidTest, TextFormRoundTripsAndRejectsOtherForms)
{
    // The first two bytes of the last array form the fourth group of the text, 0123, and the other
    // six form the last group. Text is written in upper case but read in either case.
    const GUID guid = {0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    EXPECT_EQ(GuidToString(guid), QStringLiteral("{0123ABCD-4567-89EF-0123-456789ABCDEF}"));
    GUID read;
    ASSERT_TRUE(GuidFromString(QStringLiteral("{0123abcd-4567-89ef-0123-456789abcdef}"), read));
    EXPECT_EQ(read, guid);
    EXPECT_EQ(GuidToString(IID_IDispatch), QStringLiteral("{00020400-0000-0000-C000-000000000046}"));

    // In turn: no braces, one digit too few, a letter that is not hexadecimal, no text at all, and
    // braces with nothing between them. A refused text must also leave the output GUID as it was.
    for (const char* bad : {"0123ABCD-4567-89EF-0123-456789ABCDEF", "{0123ABCD-4567-89EF-0123-456789ABCDE}",
                            "{0123ABCD-4567-89EF-0123-456789ABCDEG}", "", "{}"}) {
        GUID untouched = guid;
        EXPECT_FALSE(GuidFromString(QString::fromLatin1(bad), untouched)) << bad;
        EXPECT_EQ(untouched, guid) << bad;
    }
}

TEST(RegistryEditorTest, ChangesOnlyWhatItIsAskedTo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    // Other holds a comment and a dword that must survive the rewriting. Things shares its first
    // letters with Thing without being below it, which matters for the deletion further down.
    WriteAll(path, "REGEDIT4\n\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"
                   "; kept as it is\n"
                   "\"path\"=\"C:\\\\x \\\"y\\\"\"\n"
                   "\"count\"=dword:00000002\n\n"
                   "[HKEY_CLASSES_ROOT\\Thing]\n"
                   "@=\"old\"\n"
                   "\"Other\"=\"kept\"\n\n"
                   "[HKEY_CLASSES_ROOT\\Thing\\Sub]\n"
                   "@=\"sub\"\n\n"
                   "[HKEY_CLASSES_ROOT\\Things]\n"
                   "@=\"neighbour\"\n");

    MvRegistryEditor editor;
    ASSERT_TRUE(editor.Load(path));
    // Keys match without regard to case, so this changes the existing Thing, whose header keeps
    // its spelling. An empty name stands for the default value, written as @.
    editor.SetString(QStringLiteral("HKEY_CLASSES_ROOT\\thing"), QString(), QStringLiteral("new \"quoted\" \\ value"));
    editor.SetString(QStringLiteral("HKEY_CLASSES_ROOT\\New\\Key"), QStringLiteral("Name"), QStringLiteral("v"));
    // A key without values still gets its header line in the file.
    editor.CreateKey(QStringLiteral("HKEY_CLASSES_ROOT\\Empty"));
    ASSERT_TRUE(editor.Save());

    const QByteArray written = ReadAll(path);
    EXPECT_TRUE(written.contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n; kept as it is\n"
                                 "\"path\"=\"C:\\\\x \\\"y\\\"\"\n\"count\"=dword:00000002\n"));
    EXPECT_TRUE(written.contains("[HKEY_CLASSES_ROOT\\Thing]\n@=\"new \\\"quoted\\\" \\\\ value\"\n\"Other\"=\"kept\"\n"));
    EXPECT_TRUE(written.contains("[HKEY_CLASSES_ROOT\\Empty]\n"));
    QString value;
    // Read back through the other class, so the escapes that the editor writes are checked against
    // what the reader undoes.
    ASSERT_TRUE(MvRegistryFile::ReadString(path, QStringLiteral("HKEY_CLASSES_ROOT\\Thing"), QString(), value));
    EXPECT_EQ(value, QStringLiteral("new \"quoted\" \\ value"));
    ASSERT_TRUE(MvRegistryFile::ReadString(path, QStringLiteral("HKEY_CLASSES_ROOT\\New\\Key"), QStringLiteral("name"),
                                           value));
    EXPECT_EQ(value, QStringLiteral("v"));

    // A tree goes with its subkeys, never with a key that only shares its prefix.
    ASSERT_TRUE(editor.Load(path));
    // No call named New by itself, only New\Key, so the parent of a key counts as existing too.
    EXPECT_TRUE(editor.KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\New")));
    editor.DeleteTree(QStringLiteral("HKEY_CLASSES_ROOT\\THING"));
    EXPECT_FALSE(editor.KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Thing\\Sub")));
    EXPECT_TRUE(editor.KeyExists(QStringLiteral("HKEY_CLASSES_ROOT\\Things")));
    ASSERT_TRUE(editor.Save());
    const QByteArray after = ReadAll(path);
    EXPECT_FALSE(after.contains("[HKEY_CLASSES_ROOT\\Thing]"));
    EXPECT_FALSE(after.contains("[HKEY_CLASSES_ROOT\\Thing\\Sub]"));
    EXPECT_TRUE(after.contains("[HKEY_CLASSES_ROOT\\Things]\n@=\"neighbour\"\n"));
    // After two rounds of loading and saving, the untouched section still comes straight after the
    // file's header.
    EXPECT_TRUE(after.startsWith("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n"));
}

TEST(RegistryEditorTest, MissingFileStartsAnEmptyRegistry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.reg"));
    MvRegistryEditor editor;
    // A file that doesn't exist is no error: Load returns true and Save then creates it.
    ASSERT_TRUE(editor.Load(path));
    editor.SetString(QStringLiteral("HKEY_CLASSES_ROOT\\A"), QString(), QStringLiteral("x"));
    ASSERT_TRUE(editor.Save());
    // Pins the exact layout of a new file: the header, a blank line, and the section closed by
    // another blank line.
    EXPECT_EQ(ReadAll(path), QByteArray("REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n@=\"x\"\n\n"));
}

// Gives each test a registry path of its own through the environment. The file doesn't exist until
// a test calls Registry, which the one on initialisation never does.
class ComRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        m_Registry = m_Dir.filePath(QStringLiteral("registry.reg"));
        qputenv("PAGINOR_REGISTRY", m_Registry.toUtf8());
    }
    // Google Test also calls this after a failed assertion in the test body, so the variable
    // doesn't leak into other tests.
    void TearDown() override { qunsetenv("PAGINOR_REGISTRY"); }

    // Replaces the whole file and adds the header itself, so callers pass sections only.
    void Registry(const QByteArray& sections) { WriteAll(m_Registry, "REGEDIT4\n\n" + sections); }

    QTemporaryDir m_Dir;
    QString m_Registry;
};

TEST_F(ComRuntimeTest, InitialisationCountsPerThread)
{
    // The first call on a thread gives S_OK and a nested one S_FALSE. Both count, and each needs
    // its own CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // Starts as a failure, so the S_OK checked below has to come from the new thread, although
    // this one already stands at two.
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
    CoUninitialize();
    // A surplus call is harmless.
    CoUninitialize();
    // S_OK shows that the surplus call did not push the count below zero.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(ComRuntimeTest, ProgIdLookup)
{
    Registry("[HKEY_CLASSES_ROOT\\Good.Thing\\CLSID]\n@=\"{0123ABCD-4567-89EF-0123-456789ABCDEF}\"\n\n"
             "[HKEY_CLASSES_ROOT\\Bad.Thing\\CLSID]\n@=\"not a guid\"\n");
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"good.thing", &clsid), S_OK);
    EXPECT_EQ(GuidToString(clsid), QStringLiteral("{0123ABCD-4567-89EF-0123-456789ABCDEF}"));
    // A malformed GUID, an unknown name, an empty one and a path into a subkey all give the same
    // error; a null pointer is told apart as an invalid argument.
    for (const char16_t* progId : {u"Bad.Thing", u"Missing.Thing", u"", u"Good.Thing\\CLSID"})
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
}

TEST_F(ComRuntimeTest, CreationFailures)
{
    // The first class has no registry entry at all; the second is registered with a library path
    // that doesn't exist.
    const CLSID missing = {0x11111111, 0, 0, {}};
    const CLSID noLibrary = {0x22222222, 0, 0, {}};
    Registry("[HKEY_CLASSES_ROOT\\CLSID\\{22222222-0000-0000-0000-000000000000}\\InprocServer32]\n"
             "@=\"/nonexistent/library.so\"\n");
    // Starts as a non-null dummy, so the checks show that a failed creation clears the caller's
    // pointer.
    void* object = reinterpret_cast<void*>(1);
    // The thread isn't initialised yet, and that is reported ahead of the class being unknown.
    EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const struct
    {
        // The context decides which registration counts. With the local server flag alone, the
        // in-process entry of the second class is passed over and it counts as unregistered; with
        // both flags its library is tried and can't be loaded.
        CLSID clsid;
        std::uint32_t context;
        HRESULT expected;
    } cases[] = {
        {missing, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {noLibrary, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {noLibrary, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, CO_E_DLLNOTFOUND},
    };
    for (const auto& c : cases) {
        object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, c.context, IID_IUnknown, &object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
    CoUninitialize();
}
