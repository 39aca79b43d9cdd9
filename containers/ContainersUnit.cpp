#include "containers/ContainersUnit.h"

#include "containers/ArrayListObjectType.h"
#include "containers/HashTableObjectType.h"
#include "containers/LinkedListObjectType.h"
#include "containers/PointerListObjectType.h"
#include "containers/PriorityQueueListObjectType.h"
#include "containers/QueueObjectType.h"
#include "containers/StackObjectType.h"
#include "containers/StructureObjectType.h"
#include "containers/TextObjectType.h"
#include "containers/VirtualListObjectType.h"
#include "core/RegisterObjectType.h"

namespace toolbox {

namespace {

// Each record's Load builds its own type from the stream and its Store is the type's own,
// the structure's for the linked list and the stack, the array list's for the virtual list,
// the pointer list and the hash table.
RegistrationRecordType StructureRecord = MakeRegistrationRecord<StructureObjectType>(StructureId);
RegistrationRecordType LinkedListRecord =
    MakeRegistrationRecord<LinkedListObjectType>(LinkedListId);
RegistrationRecordType TextRecord = MakeRegistrationRecord<TextObjectType>(TextId);
RegistrationRecordType StackRecord = MakeRegistrationRecord<StackObjectType>(StackId);
RegistrationRecordType QueueRecord = MakeRegistrationRecord<QueueObjectType>(QueueId);
RegistrationRecordType ArrayListRecord = MakeRegistrationRecord<ArrayListObjectType>(ArrayListId);
RegistrationRecordType VirtualListRecord =
    MakeRegistrationRecord<VirtualListObjectType>(VirtualListId);
RegistrationRecordType PointerListRecord =
    MakeRegistrationRecord<PointerListObjectType>(PointerListId);
RegistrationRecordType PriorityQueueListRecord =
    MakeRegistrationRecord<PriorityQueueListObjectType>(PriorityQueueListId);
RegistrationRecordType HashTableRecord = MakeRegistrationRecord<HashTableObjectType>(HashTableId);

}  // namespace

void StartContainersUnit() {
  ContainerError = false;
  for (RegistrationRecordType* Record :
       {&StructureRecord, &LinkedListRecord, &TextRecord, &StackRecord, &QueueRecord,
        &ArrayListRecord, &VirtualListRecord, &PointerListRecord, &PriorityQueueListRecord,
        &HashTableRecord})
    TypeRegistry.Register(Record);
}

}  // namespace toolbox
