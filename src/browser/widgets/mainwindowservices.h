// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/folderhistory.h"
#include "dwg/previewloader.h"
#include "insert/hostactionrunner.h"
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "widgets/pendingcallguard.h"

#include <memory>
#include <optional>

class DescriptionCache;
class DesktopServices;
class HostConnector;
class ListingMemory;
class WindowSystem;

// The services a main window works with, made and kept in one place for the program, the window tests
// and the benchmark: the preview loader, the current block settings, the one path to the host with
// the input held back while it works, and the folder history. Lives as long as the windows that use it. User-interface
// thread.
class MainWindowServices
{
public:
    // What stands for the outside world around a main window, chosen by whoever makes it: the program
    // passes the real host and desktop, tests and benchmarks their stand-ins.
    struct Outside
    {
        HostConnector *connector = nullptr;
        QString hostIdentifier; // "AutoCAD.Application.24"
        DesktopServices *desktop = nullptr;
        WindowSystem *windowSystem = nullptr; // may be null
        // What the host calls' thread needs of the platform (a COM apartment on Windows).
        HostActionRunner::ThreadScope hostThreadScope;
        QString programFolder;
        QString positionFile;
        // The library cache: either may be absent (no cache). The description database is opened by
        // whoever walks, on the walk's own thread.
        std::shared_ptr<const ThumbnailCache> thumbnails;
        QString descriptionCacheFile;
        // What folders on a file server held when last listed; may be absent (no cache).
        std::shared_ptr<const ListingMemory> listings;
        ThumbnailCache::Size thumbnailSize = ThumbnailCache::Size::Large;
        // The user's settings file for favourite and recent folders; none when nullopt.
        std::optional<QString> folderHistoryFile;
    };

    explicit MainWindowServices(Outside outside);

    const Outside &outside() const { return m_outside; }
    PreviewLoader &previewLoader() { return m_previewLoader; }
    CurrentBlockSettings &blockSettings() { return m_blockSettings; }
    HostActionRunner &hostActions() { return m_hostActions; }
    FolderHistory *folderHistory() { return m_folderHistory ? &*m_folderHistory : nullptr; }

private:
    Outside m_outside;
    PreviewLoader m_previewLoader;
    CurrentBlockSettings m_blockSettings;
    HostActionRunner m_hostActions;
    PendingCallGuard m_pendingCalls;
    std::optional<FolderHistory> m_folderHistory;
};
