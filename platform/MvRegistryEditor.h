#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Changes keys and string values of a registry export file in place. Every
// line the editor does not change is written back as it was read, so values
// that other programs put into the file survive. Key paths are full paths
// ('\' separated, hive first) and compare without regard to case.
class MvRegistryEditor
{
public:
    // Reads the file; a missing file counts as an empty registry. False when
    // it exists and cannot be read.
    bool Load(const QString& filePath);
    // Writes the whole file through a temporary that replaces it only once
    // written completely.
    bool Save() const;

    // Creates the key when missing, with no values.
    void CreateKey(const QString& keyPath);
    // Sets a string value; the empty name is the key's default value ("@").
    void SetString(const QString& keyPath, const QString& valueName, const QString& value);
    // Removes the key with all its values and subkeys.
    void DeleteTree(const QString& keyPath);
    // True when the key has a section of its own or a subkey.
    bool KeyExists(const QString& keyPath) const;

private:
    struct Section
    {
        QString key;
        QStringList lines;
    };

    Section* Find(const QString& keyPath);
    Section& FindOrCreate(const QString& keyPath);

    QString m_FilePath;
    QStringList m_Header;
    std::vector<Section> m_Sections;
};
