#pragma once

#include <QString>

#include <memory>

class MvBaseData;
class MvData;
class MvObject;

// What a report received in one run: the first data set, with the items of
// every later set appended to it, and the scope in which objects look their
// values up (the whole set, or one table row while a container repeats).
class MvReceivedData
{
public:
    MvReceivedData();
    ~MvReceivedData();
    MvReceivedData(const MvReceivedData&) = delete;
    MvReceivedData& operator=(const MvReceivedData&) = delete;

    // Takes ownership of a received data set.
    void Add(MvData* set);
    void Clear();
    void Reset() { Clear(); }
    bool HasData() const { return m_Data != nullptr; }
    MvData* GetData() const { return m_Data.get(); }

    // The item with this Ref id in the scope; the whole set becomes the scope
    // when none was set.
    bool FindById(int id, MvObject** out);
    // The same for a plain string's value (MvBaseData::FindStringById),
    // without making objects of a row's packed strings.
    bool FindStringById(int id, QString& out);
    MvObject* FindByName(const QString& name);

    void SetCurrent(MvBaseData* scope) { m_Scope = scope; }
    MvBaseData* GetCurrent() const { return m_Scope; }

private:
    // The scope of a look-up: the whole set when none was set; null without data.
    MvBaseData* Scope();

    std::unique_ptr<MvData> m_Data;
    MvBaseData* m_Scope = nullptr;
};
