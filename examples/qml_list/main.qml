import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brackenmoor as Bm

ApplicationWindow {
    required property Bm.ListModel planets
    title: "Planets in QML"
    width: 520; height: 220
    visible: true

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        model: planets
        header: Label { text: list.count + " planets: edit a name or the moons"; bottomPadding: 6 }
        delegate: RowLayout {
            width: ListView.view.width
            TextField {
                Layout.fillWidth: true
                text: model.Name
                onEditingFinished: model.Name = text
            }
            TextField {
                Layout.preferredWidth: 70
                text: model.Moons
                validator: IntValidator { bottom: 0 }
                horizontalAlignment: Text.AlignRight
                onEditingFinished: model.Moons = text
            }
            Label {
                Layout.preferredWidth: 70
                text: model.Distance.toFixed(2) + " au"
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
