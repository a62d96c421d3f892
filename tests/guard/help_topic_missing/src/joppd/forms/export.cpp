// helpContext = 100555 in a comment is no topic
const Spec shown{.name = u"shown"_s, .helpContext = 100991};
const Spec missing{.name = u"missing"_s, .helpContext = 100901};
