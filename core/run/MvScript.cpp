#include "MvScript.h"

#include "MvCommunication.h"
#include "MvRaport.h"
#include "MvRunChannels.h"

bool MvScript::SetMember(MvObject*, MvReportAccess*, bool*)
{
    return true;
}

bool MvScript::Write(MvObjectStream&)
{
    return false;
}

void MvScript::BeginForward(MvRaport* report, int source)
{
    ++m_nDepth;
    m_pTarget = nullptr;
    if (report) {
        MvRunChannels& channels = MvRunChannels::Of(*report);
        if (source == SourceDataFile || source == SourceClient)
            m_pTarget = channels.script.get();
        else if (source == SourceScriptReply)
            m_pTarget = channels.client.get();
    }
    if (!m_pTarget)
        return;
    m_pTarget->StartElement(QStringLiteral("o"));
    m_pTarget->StartElement(QStringLiteral("MvScript"));
}

void MvScript::ForwardStartElement(const QString& tag)
{
    ++m_nDepth;
    if (m_pTarget)
        m_pTarget->StartElement(tag);
}

void MvScript::ForwardEndElement()
{
    --m_nDepth;
    if (m_pTarget)
        m_pTarget->EndElement();
}

void MvScript::ForwardText(const QString& text)
{
    if (m_pTarget)
        m_pTarget->WriteText(text);
}
