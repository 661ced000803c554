# A folder built without the meta-object compiler gets its first class that
# needs it (Q_OBJECT added to a header that was there): one build after
# that links, without cmake run by hand. Run as a script:
#   cmake -DVUDA_CMAKE_DIR=<dir of Vuda.cmake> -DWORK=<folder> [-DLAUNCHER=ccache] -P FirstMocClass.cmake
set(src ${WORK}/src)
set(bin ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(COPY ${CMAKE_CURRENT_LIST_DIR}/first_moc_class/ DESTINATION ${src})

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

run("Configuring" ${CMAKE_COMMAND} -S ${src} -B ${bin} -G Ninja -DVUDA_CMAKE_DIR=${VUDA_CMAKE_DIR}
    -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
run("The first build" ${CMAKE_COMMAND} --build ${bin})

# The header as a developer changes it: the class becomes one with signals.
file(WRITE ${src}/eerste/Eerste.h [[#pragma once

#include <QObject>

class Eerste : public QObject {
    Q_OBJECT
public:
    int Waarde() const;

signals:
    void Gedaan();
};
]])
run("The build after the class got Q_OBJECT" ${CMAKE_COMMAND} --build ${bin})
run("The program" ${bin}/programma)
file(REMOVE_RECURSE ${WORK})
