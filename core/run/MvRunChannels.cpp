/*
 * Attaches a pair of pipe channels to a report on first use, and later flushes and destroys them,
 * script first, then client.
 */
#include "MvRunChannels.h"

#include "MvCommunication.h"

MvRunChannels::MvRunChannels() = default;
MvRunChannels::~MvRunChannels() = default;

MvRunChannels& MvRunChannels::Of(MvRaport& report)
{
    if (auto* channels = dynamic_cast<MvRunChannels*>(report.GetChannels()))
        return *channels;
    auto channels = std::make_unique<MvRunChannels>();
    MvRunChannels& made = *channels;
    report.SetChannels(std::move(channels));
    return made;
}

void MvRunChannels::Close()
{
    for (std::unique_ptr<MvCommunication>* channel : {&script, &client}) {
        if (!*channel)
            continue;
        (*channel)->Flush();  // does nothing once flushed
        // The pointer is null from here on, so a second Close skips this channel.
        channel->reset();
    }
}
