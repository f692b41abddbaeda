#pragma once
// The root object of the sample plug-in's library: a new FolderPlugIn for each use.

#include "Lumo/print/IComponentFactory.h"

#include <QObject>

class FolderPlugInFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUILLMARK_COMPONENT_FACTORY_IID FILE "folder.json")
    Q_INTERFACES(IComponentFactory)

public:
    IUnknown* CreateInstance() override;
};
