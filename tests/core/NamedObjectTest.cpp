/*
 * Checks how MvNamedObject wraps an object that carries a resource, stores it as type, name and
 * body, and reads it back. A wrapper built on a caller's object only points to it, while one that
 * was read from bytes holds a body of its own, and the tests follow that difference through
 * copying, assignment and cloning. The byte layout is written down once in kContainerHex and
 * reused for the writing, reading and truncation checks. The last test hands over the members one
 * at a time through SetMember, where the type has to arrive before the name.
 */
#include "MvNamedObject.h"
#include "MvValues.h"
#include "ObjectBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stands in for a repeating container: type 24, a resource named after the
// container, and its children packed as a byte array.
class FakeContainer : public MvObject
{
public:
    int GetType() const override { return 24; }
    bool HasResource() const override { return true; }
    bool GetResourceName(QString& name) const override
    {
        name = QStringLiteral("box");
        return true;
    }
    bool WriteResource(MvObjectStream& stream) override
    {
        // The stream puts a four-byte length in front of the bytes, which gives the "00000003"
        // "010203" tail of kContainerHex.
        stream << QByteArray("\x01\x02\x03", 3);
        return stream.Ok();
    }
};

const char* const kContainerHex =
    "65"                                 // base part
    "65" "00000023"                      // NamedObjType 24 stored as 35
    "65" "00000006" "0062006f0078"       // NamedObjName "box"
    "01"                                 // body follows
    "00000003" "010203";                 // the packed children

QByteArray StoredAsComplex()
{
    // Offset 5 is the low byte of the big-endian type: one base byte, one marker byte, then 00 00
    // 00 23. Replacing 0x23 with 0x18 turns 35 into 24 and leaves the total length unchanged.
    QByteArray bytes = Hex(kContainerHex);
    bytes[5] = 0x18;  // a file that stored the container's own type
    return bytes;
}

const MvByteArray* BodyOf(const MvNamedObject& named)
{
    return ExactCast<MvByteArray>(named.GetObject());
}

TEST(NamedObjectTest, ContainerResourceIsStoredAsAByteArray)
{
    // Declared before the wrapper so that it is destroyed after it; the wrapper holds only the
    // address and must not delete it.
    FakeContainer container;
    MvNamedObject named(&container);
    EXPECT_EQ(named.NamedObjType.value, 24);
    EXPECT_EQ(named.NamedObjName.value, QStringLiteral("box"));
    EXPECT_EQ(named.GetObject(), &container);
    EXPECT_FALSE(named.OwnsObject());

    bool ok = false;
    EXPECT_EQ(BinaryOf(named, &ok).toHex(), Hex(kContainerHex).toHex());
    EXPECT_TRUE(ok);
    EXPECT_EQ(named.NamedObjType.value, 24);  // only the stored code changes
}

TEST(NamedObjectTest, BodiesReadBackAsOwnedByteArrays)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int type;
        bool resourceFlag;
    };
    // Both codes have to load the same body. The code that was read stays visible in NamedObjType,
    // and only 24 marks the byte array as a resource.
    const Case cases[] = {
        {"stored as 35", Hex(kContainerHex), 35, false},
        {"stored as 24", StoredAsComplex(), 24, true},
    };
    for (const Case& c : cases) {
        MvNamedObject read;
        qint64 consumed = 0;
        ASSERT_TRUE(ReadFrom(c.bytes, read, nullptr, &consumed)) << c.what;
        // The position must land exactly on the end of the 25 bytes, so the read neither stops
        // early nor takes bytes that would belong to a following object.
        EXPECT_EQ(consumed, c.bytes.size()) << c.what;
        EXPECT_EQ(read.NamedObjType.value, c.type) << c.what;
        EXPECT_EQ(read.NamedObjName.value, QStringLiteral("box")) << c.what;
        EXPECT_TRUE(read.OwnsObject()) << c.what;
        const MvByteArray* body = BodyOf(read);
        ASSERT_NE(body, nullptr) << c.what;
        EXPECT_EQ(body->value, QByteArray("\x01\x02\x03", 3)) << c.what;
        EXPECT_EQ(body->HasResource(), c.resourceFlag) << c.what;
        QString name;
        EXPECT_TRUE(body->GetResourceName(name));
        EXPECT_EQ(name, QStringLiteral("box")) << c.what;
        // Written again, both give the form this system stores.
        EXPECT_EQ(BinaryOf(read).toHex(), Hex(kContainerHex).toHex()) << c.what;
    }
}

TEST(NamedObjectTest, ResourceWithoutObjectAndByteArrayResource)
{
    // With a type and a name but no object, the closing byte is 00 and nothing follows it. The
    // name length counts bytes, not characters: "a" takes two bytes in UTF-16.
    MvNamedObject key(QStringLiteral("a"), 10);
    EXPECT_FALSE(key.OwnsObject());
    const QByteArray bytes = BinaryOf(key);
    EXPECT_EQ(bytes.toHex(), Hex("65" "65" "0000000a" "65" "00000002" "0061" "00").toHex());
    MvNamedObject read;
    ASSERT_TRUE(ReadFrom(bytes, read));
    EXPECT_EQ(read.GetObject(), nullptr);
    EXPECT_EQ(read.NamedObjType.value, 10);
    EXPECT_EQ(read.NamedObjName.value, QStringLiteral("a"));

    // A byte array offers itself as a resource only with isResource set; the same bytes without
    // the flag are turned down further below.
    MvByteArray resource(QByteArray("xy"));
    resource.isResource = true;
    resource.SetResourceName(QStringLiteral("r"));
    MvNamedObject named(&resource);
    EXPECT_EQ(named.NamedObjType.value, 35);
    EXPECT_EQ(BinaryOf(named).toHex(),
              Hex("65" "65" "00000023" "65" "00000002" "0072" "01" "00000002" "7879").toHex());

    // Objects that carry no resource give a plain named resource.
    MvByteArray plain(QByteArray("xy"));
    MvInt value(3);
    for (MvObject* object : {static_cast<MvObject*>(&plain), static_cast<MvObject*>(&value),
                             static_cast<MvObject*>(nullptr)}) {
        // A refused object is not even pointed to: the wrapper ends up with type 0 and an empty
        // name, and it reports ownership although there is nothing to own.
        MvNamedObject none(object);
        EXPECT_EQ(none.GetObject(), nullptr);
        EXPECT_EQ(none.NamedObjType.value, 0);
        EXPECT_EQ(none.NamedObjName.value, QStringLiteral(""));
        EXPECT_TRUE(none.OwnsObject());
    }
}

TEST(NamedObjectTest, UnreadableBodiesFailTheRead)
{
    const QByteArray good = Hex(kContainerHex);
    // Sizes 0 to 24 of the 25 bytes are tried. At 17 the byte that announces the body is missing,
    // at 24 just the last packed byte.
    for (int size = 0; size < good.size(); ++size) {
        MvNamedObject read;
        EXPECT_FALSE(ReadFrom(good.left(size), read)) << "prefix of " << size << " bytes";
    }
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // The names are empty to get to the body quickly. The first two claim 65535 and 4294967294
    // bytes where three and one are present. The other three carry a valid empty body, so the
    // codes 99, 9 and 23 alone must make the read fail.
    const Case cases[] = {
        {"length beyond the data", Hex("65" "65" "00000023" "65" "00000000" "01" "0000ffff" "010203")},
        {"length of nearly 4 GiB", Hex("65" "65" "00000023" "65" "00000000" "01" "fffffffe" "01")},
        {"no class for the type", Hex("65" "65" "00000063" "65" "00000000" "01" "00000000")},
        {"unregistered code", Hex("65" "65" "00000009" "65" "00000000" "01" "00000000")},
        {"pointer code", Hex("65" "65" "00000017" "65" "00000000" "01" "00000000")},
    };
    for (const Case& c : cases) {
        MvNamedObject read;
        EXPECT_FALSE(ReadFrom(c.bytes, read)) << c.what;
    }
}

TEST(NamedObjectTest, CopiesShareWhatTheyPointToAndCloneWhatTheyOwn)
{
    FakeContainer container;
    MvNamedObject pointing(&container);
    MvNamedObject sharedCopy(pointing);
    EXPECT_EQ(sharedCopy.GetObject(), &container);
    EXPECT_FALSE(sharedCopy.OwnsObject());

    auto owner = std::make_unique<MvNamedObject>();
    ASSERT_TRUE(ReadFrom(Hex(kContainerHex), *owner));
    // A reference number is set so that the copy can be seen to take it along with the body.
    owner->SetRef(5);
    {
        // This scope destroys both copies before the owner is looked at again. Had they shared its
        // body, the checks after the scope would read freed memory.
        MvNamedObject copy(*owner);
        EXPECT_EQ(copy.GetRef(), 5);
        EXPECT_TRUE(copy.OwnsObject());
        ASSERT_NE(BodyOf(copy), nullptr);
        EXPECT_NE(copy.GetObject(), owner->GetObject());
        EXPECT_EQ(BodyOf(copy)->value, BodyOf(*owner)->value);

        // Starts with another name and no object, so the assignment has to replace the name and
        // create a body.
        MvNamedObject assigned(QStringLiteral("other"), 10);
        assigned = copy;
        EXPECT_EQ(assigned.NamedObjName.value, QStringLiteral("box"));
        EXPECT_NE(assigned.GetObject(), copy.GetObject());
        assigned = pointing;  // lets go of its clone, shares the container
        EXPECT_EQ(assigned.GetObject(), &container);
    }
    ASSERT_NE(BodyOf(*owner), nullptr);
    EXPECT_EQ(BodyOf(*owner)->value, QByteArray("\x01\x02\x03", 3));

    // Copying onto itself keeps the object it owns.
    MvNamedObject& self = *owner;
    *owner = self;
    // Assign is called directly as well as through the operator. Freeing the old body before
    // cloning the source would destroy the source here, as both are the same object.
    owner->Assign(self);
    ASSERT_NE(BodyOf(*owner), nullptr);
    EXPECT_EQ(BodyOf(*owner)->value, QByteArray("\x01\x02\x03", 3));

    // Clone hands back a base pointer that the caller has to delete, and ExactCast recovers the
    // concrete type from it.
    std::unique_ptr<MvObject> clone(owner->Clone());
    auto* named = ExactCast<MvNamedObject>(clone.get());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetType(), 32);
    ASSERT_NE(BodyOf(*named), nullptr);
    EXPECT_NE(named->GetObject(), owner->GetObject());
}

TEST(NamedObjectTest, MemberWiseReadingNeedsTheTypeBeforeTheName)
{
    struct Step
    {
        const char* name;
        // A function instead of an object, because each step needs a fresh member that can be
        // deleted afterwards.
        MvObject* (*make)();
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool lastResult;
        bool hasObject;
    };
    // The cast fixes the lambda's return type. A lambda returning MvInt* would not convert to the
    // pointer type of make.
    auto type35 = [] { return static_cast<MvObject*>(new MvInt(35)); };
    auto type99 = [] { return static_cast<MvObject*>(new MvInt(99)); };
    auto nameR = [] { return static_cast<MvObject*>(new MvString(QStringLiteral("r"))); };
    auto textType = [] { return static_cast<MvObject*>(new MvString(QStringLiteral("35"))); };
    // Result and object are separate outcomes. A type alone gives true but creates nothing, while
    // type then name gives false and still leaves an object, so each case states both.
    const Case cases[] = {
        // A byte array has no file to load, so the last step reports false.
        {"type then name", {{"NamedObjType", type35}, {"NamedObjName", nameR}}, false, true},
        {"name first", {{"NamedObjName", nameR}}, false, false},
        {"type with no class", {{"NamedObjType", type99}, {"NamedObjName", nameR}}, false, false},
        {"type as text", {{"NamedObjType", textType}}, false, false},
        {"name as number", {{"NamedObjType", type35}, {"NamedObjName", type35}}, false, false},
        {"type alone", {{"NamedObjType", type35}}, true, false},
        {"other member", {{"Ref", type35}}, false, false},
    };
    for (const Case& c : cases) {
        MvNamedObject named;
        bool result = false;
        for (const Step& step : c.steps) {
            // The member stays with this pointer: SetMember takes what it needs from it and asks
            // for deletion even when it refuses it, so nothing may refer to the member after the
            // step.
            std::unique_ptr<MvObject> member(step.make());
            member->SetName(QString::fromLatin1(step.name));
            bool deleteMember = false;
            // Overwritten by each step, so only the result of the last one is compared.
            result = named.SetMember(member.get(), nullptr, &deleteMember);
            EXPECT_TRUE(deleteMember) << c.what;
        }
        EXPECT_EQ(result, c.lastResult) << c.what;
        EXPECT_EQ(named.GetObject() != nullptr, c.hasObject) << c.what;
        if (c.hasObject) {
            EXPECT_TRUE(named.OwnsObject());
            QString name;
            // The name arrives after the type, yet it has to reach the created byte array as well
            // as the wrapper.
            named.GetObject()->GetResourceName(name);
            EXPECT_EQ(name, QStringLiteral("r"));
            EXPECT_EQ(named.NamedObjType.value, 35);
        }
    }
    MvNamedObject named;
    EXPECT_FALSE(named.SetMember(nullptr, nullptr, nullptr));
}

}  // namespace
