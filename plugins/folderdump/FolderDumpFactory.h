#pragma once
// The root object of the folder plug-in's library: makes a new FolderDumpPlugIn for each use.

#include "Lumo/print/IComponentFactory.h"

#include <QObject>

class FolderDumpFactory : public QObject, public IComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUILLMARK_COMPONENT_FACTORY_IID FILE "folderdump.json")
    Q_INTERFACES(IComponentFactory)

public:
    IUnknown* CreateInstance() override;
};
